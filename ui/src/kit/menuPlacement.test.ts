import { expect, test } from "vitest";
import { menuStart } from "./menuPlacement";

test.each([
  { pointer: 692, window: 900, start: 692 },
  { pointer: 693, window: 900, start: 493 },
  { pointer: 150, window: 300, start: 8 },
])(
  "a menu of 200 opened at $pointer in a window of $window starts at $start",
  ({ pointer, window, start }) => {
    expect(menuStart(pointer, 200, window)).toBe(start);
  },
);
