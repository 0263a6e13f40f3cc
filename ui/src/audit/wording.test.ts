import { expect, test } from "vitest";
import type { AuditSummary } from "../bridge/records";
import { readablePayload, statusOfEntry, timeOfEntry } from "./wording";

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

test.each([
  ["provider.auth", "Failed: the provider rejected the API key"],
  ["interrupted", "Failed: the program ended before the answer did"],
  ["db", "Failed: an error the program calls db"],
])("a failure for %j is told in words", (outcome_reason, text) => {
  const entry = { status: "sent", outcome: "failed", outcome_reason } as AuditSummary;
  expect(statusOfEntry(entry)).toEqual({ text, tone: "warning" });
});
