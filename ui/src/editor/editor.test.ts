// @vitest-environment happy-dom

import { expect, test } from "vitest";
import { htmlOf } from "../message/Markdown";
import { blocksOf } from "./blocks";
import { parseHtml, plainTextOf } from "./html";
import { titleOfText } from "./title";

const runs = (text: string) => [{ text }];
const ANSWER =
  "# Fees\n\n3. one\n   - inner\n4. two\n\n> said\n> again\n\n| a | b |\n|---|---|\n| 1 | |\n\n---\n```\nx\n```";

test("an answer becomes blocks, and plain text", () => {
  const content = parseHtml(htmlOf(ANSWER));
  expect(blocksOf(content)).toEqual([
    { kind: "heading", level: 1, runs: runs("Fees") },
    { kind: "item", ordered: true, depth: 0, start: 3, runs: runs("one") },
    { kind: "item", ordered: false, depth: 1, runs: runs("inner") },
    { kind: "item", ordered: true, depth: 0, runs: runs("two") },
    { kind: "paragraph", quote: true, runs: runs("said\nagain") },
    {
      kind: "table",
      rows: [
        [runs("a"), runs("b")],
        [runs("1"), []],
      ],
    },
    { kind: "rule" },
    { kind: "code", text: "x" },
  ]);
  expect(plainTextOf(content)).toBe("Fees\n\n3. one\n   • inner\n4. two\n\nsaid\nagain\n\na\tb\n1\n\nx");
});

test.each([
  ["one<div>two</div><div><br></div>", [runs("one"), runs("two")], "one\ntwo"],
  ["<b>a</b><br><b>b</b> c", [[{ text: "a\nb", bold: true }, { text: " c" }]], "a\nb c"],
  ['<i><span style="font-weight: 700">a</span></i>', [[{ text: "a", bold: true, italic: true }]], "a"],
  ["<ul><li>a</li><ul><li>b</li></ul></ul>", [runs("a"), runs("b")], "• a\n   • b"],
])("what the web view makes of typing loses nothing: %s", (html, expected, text) => {
  const content = parseHtml(html);
  expect(blocksOf(content)).toMatchObject(expected.map((runs) => ({ runs })));
  expect(plainTextOf(content)).toBe(text);
});

test("lists deeper than a file allows stay at its deepest level", () => {
  expect(blocksOf(parseHtml("<ul><li>a".repeat(10))).slice(7)).toMatchObject([
    { depth: 7 },
    { depth: 8 },
    { depth: 8 },
  ]);
});

test.each([
  ["\n**Re:** Meeting\nbody", "Meeting"],
  [" \n", "Draft"],
  ["é".repeat(61), `${"é".repeat(60)}…`],
])("the title of %j", (text, title) => {
  expect(titleOfText(text)).toBe(title);
});
