import { expect, test } from "vitest";
import type { AuditSummary, Excerpt } from "../bridge/records";
import { placeUpright } from "./picker/placement";
import { citedPlace } from "./places";
import { carriedNote, labelsAsSent } from "./wording";

const sent = (document_id: string, page: number, whole = false) =>
  ({ document_id, page, whole, text_real: `on ${page}` }) as Excerpt;

test("a citation leads to its page, and says when nothing was sent from there", () => {
  const passages = [sent("a", 2), sent("a", 5)];
  expect(citedPlace(5, passages)).toEqual({ page: 5, passage: "on 5" });
  expect(citedPlace(undefined, passages)).toEqual({ page: 2, passage: "on 2" });
  expect(citedPlace(3, [])).toEqual({ page: 3 });
  expect(citedPlace(3, passages).note).toMatch(/cites page 3, .* from pages 2, 5\.$/);
});

test("excerpts are labelled as the provider saw them", () => {
  expect(labelsAsSent([sent("b", 1, true), sent("a", 4), sent("a", 6)])).toEqual([
    "Document 1, in full, page 1",
    "Passage 1, document 2, page 4",
    "Passage 2, document 2, page 6",
  ]);
});

test.each([
  ["above when it fits", 250, 380, 696, { bottom: 324, maxHeight: 300 }],
  ["below when it fits only there", 350, 380, 896, { top: 488, maxHeight: 400 }],
  ["on the roomier side", 900, 380, 696, { bottom: 324, maxHeight: 300 }],
  ["over the composer in a low window", 900, 250, 500, { top: 72, maxHeight: 412 }],
])("the picker opens %s", (_, height, top, windowHeight, place) => {
  expect(placeUpright(height, { top, bottom: top + 100 }, windowHeight)).toEqual(place);
});

test("the provider view counts what was replaced and only the terms the user let through", () => {
  const entry = (replaced_total: number, passed_clear: string[]) =>
    ({ replaced_total, passed_clear }) as AuditSummary;
  expect(carriedNote([entry(1, [])]).text).toBe(
    "This is exactly what leaves your computer. 1 identity replaced. " +
      "Detection can miss a term: anything not marked went as written.",
  );
  const carried = carriedNote([entry(26, ["High Court"]), entry(3, ["High Court", "Ofcom"])]);
  expect(carried.text).toMatch(
    /^This is exactly .* 29 identities replaced, 2 passed through as you chose\. /,
  );
  expect(carried.passed).toEqual(["High Court", "Ofcom"]);
});
