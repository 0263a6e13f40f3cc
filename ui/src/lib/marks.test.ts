import { expect, test } from "vitest";
import { cutAtSpans } from "./marks";

test.each([
  ["accents and emoji count in bytes", "é😀 Zoë!", [[7, 11]], "é😀 <Zoë>!"],
  ["a byte order mark is kept", "\uFEFFAnn", [[3, 6]], "\uFEFF<Ann>"],
  [
    "spans come in any order",
    "Ann Bob",
    [
      [4, 7],
      [0, 3],
    ],
    "<Ann> <Bob>",
  ],
  [
    "overlapping, empty and overlong spans are skipped",
    "Ann Bob",
    [
      [0, 3],
      [2, 5],
      [4, 4],
      [4, 8],
    ],
    "<Ann> Bob",
  ],
])("%s", (_, text, offsets, shown) => {
  const pieces = cutAtSpans(
    text,
    offsets.map(([start = 0, end = 0]) => ({ start, end })),
  );
  expect(pieces.map(({ text, mark }) => (mark ? `<${text}>` : text)).join("")).toBe(shown);
});
