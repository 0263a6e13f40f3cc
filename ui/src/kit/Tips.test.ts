import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { expect, test } from "vitest";

const PAGE = join(import.meta.dirname, "..");

/** Each `title=` of the page's components, with the tag that it is written on. */
function titledTags(): string[] {
  const files = readdirSync(PAGE, { recursive: true, encoding: "utf8" }).filter((name) =>
    name.endsWith(".tsx"),
  );
  return files.flatMap((name) => {
    const text = readFileSync(join(PAGE, name), "utf8");
    return [...text.matchAll(/(?<![\w-])title=/g)].map(({ index }) => {
      const before = text.slice(0, index);
      const tag = before.slice(before.lastIndexOf("<")).match(/^<([\w.]+)/)?.[1] ?? "?";
      return `${name}: <${tag}>`;
    });
  });
}

test("no element of the page is given a title, whose tooltip the toolkit would leave on the screen", () => {
  const onElements = titledTags().filter((found) => !/<[A-Z]/.test(found));
  expect(onElements).toEqual([]);
});
