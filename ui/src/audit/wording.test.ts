import { expect, test } from "vitest";
import { readablePayload, timeOfEntry } from "./wording";

test.each([
  [1, /^Today /],
  [5 * 24 + 23, /^\p{L}+\.? \d\d[:.]\d\d/u],
  [6 * 24 + 1, /\b14\b.* \d\d[:.]\d\d/],
])("an entry of %i hours ago", (hours, shape) => {
  const now = new Date(2026, 5, 20, 12);
  expect(timeOfEntry(new Date(now.getTime() - hours * 3_600_000).toISOString(), now)).toMatch(shape);
});

test.each([
  ['{"a":[1]}', '{\n  "a": [\n    1\n  ]\n}'],
  ["{not json", "{not json"],
  ["", "Nothing was sent: this request was blocked before a body was built."],
])("the payload %j", (payload, shown) => {
  expect(readablePayload(payload)).toBe(shown);
});
