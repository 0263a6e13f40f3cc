// @vitest-environment happy-dom
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { expect, test } from "vitest";
import { describeTips } from "./Tips";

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

test("a tip is the element's description for assistive technologies, as the page changes", async () => {
  const root = document.createElement("div");
  root.innerHTML = `<button data-tip="Lock vault (Ctrl+L)">L</button>`;
  const observer = describeTips(root);
  expect(root.querySelector("button")?.getAttribute("aria-description")).toBe("Lock vault (Ctrl+L)");
  const added = document.createElement("span");
  added.innerHTML = `<b data-tip="Open in its own app">x</b>`;
  root.append(added);
  root.querySelector("button")?.setAttribute("data-tip", "Unlock");
  await Promise.resolve();
  expect(added.querySelector("b")?.getAttribute("aria-description")).toBe("Open in its own app");
  expect(root.querySelector("button")?.getAttribute("aria-description")).toBe("Unlock");
  root.querySelector("button")?.removeAttribute("data-tip");
  await Promise.resolve();
  expect(root.querySelector("button")?.hasAttribute("aria-description")).toBe(false);
  observer.disconnect();
});
