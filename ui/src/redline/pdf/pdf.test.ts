import { expect, test } from "vitest";
import { lineBoxes, stacked } from "./boxes";
import { passageOf } from "./passage";
import { rgbaOf } from "./png";

const box = (x: number, y: number, width: number, height: number) => ({ x, y, width, height });

test("a passage leaves the white space around it to its neighbours, and counts code points", () => {
  const page = [
    { item: 0, text: "𝒜 owes " },
    { text: "\n" },
    { item: 2, text: "Ann" },
    { text: "\n" },
    { item: 3, text: "𝔏ee  now" },
  ];
  expect(passageOf(4, page, 7, 19)).toMatchObject({
    before: "𝒜 owes \n",
    passage: "Ann 𝔏ee",
    after: "  now",
    start: { page: 4, item: 2, offset: 0 },
    end: { page: 4, item: 3, offset: 3 },
  });
  expect(passageOf(4, page, 7, 9)).toBeUndefined();
});

test("rectangles become one box a line, without slivers and blocks", () => {
  const rectangles = [
    box(0, 20, 30, 12),
    box(50, 1, 40, 12),
    box(10, 0, 40, 12),
    box(90, 0, 0, 12),
    box(0, 0, 500, 700),
  ];
  expect(lineBoxes(rectangles)).toEqual([box(10, 0, 80, 13), box(0, 20, 30, 12)]);
  expect(lineBoxes([])).toEqual([]);
});

test("notes keep clear of one another", () => {
  const notes = [200, 12, 0].map((y) => ({ under: box(0, y, 10, 10) }));
  expect(stacked(notes).map(({ top }) => top)).toEqual([14, 48, 214]);
});

test("raw pixels are read by their kind", () => {
  const pixels = (width: number, height: number, kind: number, data: number[]) => [
    ...(rgbaOf({ width, height, kind, data: new Uint8Array(data) }) ?? []),
  ];
  expect(pixels(2, 1, 2, [1, 2, 3, 4, 5, 6])).toEqual([1, 2, 3, 255, 4, 5, 6, 255]);
  expect(pixels(1, 2, 1, [0x80, 0x7f])).toEqual([255, 255, 255, 255, 0, 0, 0, 255]);
  expect(pixels(1, 1, 9, [0])).toEqual([]);
});
