import { expect, test } from "vitest";
import { markingPattern, snippetOf } from "./snippet";

function shown(query: string, passage: string): string {
  return snippetOf(passage, markingPattern(query))
    .map(({ text, mark }) => (mark ? `<${text}>` : text))
    .join("");
}

test.each([
  [
    "the contract for the lease",
    "The  Contracted\nleases, a release",
    "The <Contracted> <leases>, a release",
  ],
  ['"rent" (due*) [a-z]+ \\', "Rent is due", "<Rent> is <due>"],
  ["договор", "По договору", "По <договору>"],
  ["the of ?", "the end of it", "the end of it"],
])("%s", (query, passage, snippet) => {
  expect(shown(query, passage)).toBe(snippet);
});

test("a long passage is cut at blanks around its first match", () => {
  const snippet = shown("lease", `${"😀word ".repeat(100)}lease ${"after ".repeat(100)}`);
  expect(snippet).toBe(`…${"😀word ".repeat(15)}<lease>${" after".repeat(30)}…`);
});
