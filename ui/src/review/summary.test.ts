import { expect, test } from "vitest";
import type { Excerpt } from "../bridge/records";
import { amountOf, idsOf, keptOf, replacedCount, replacedValues, sizeOf } from "./summary";

const excerpt = (fields: Partial<Excerpt>) => ({ document_id: "lease", whole: false, ...fields }) as Excerpt;

test("a whole document is one card, ahead of the passages, and is removed as one", () => {
  const excerpts = [
    excerpt({ chunk_id: "a", document_id: "notes" }),
    excerpt({ chunk_id: "b", whole: true }),
    excerpt({ chunk_id: "c", whole: true }),
  ];
  const all = keptOf({ excerpts, removed: [] });
  expect(amountOf(all)).toBe("1 whole document and 1 passage");
  expect(idsOf(all)).toEqual({ chunk_ids: ["a"], whole_document_ids: ["lease"] });
  expect(idsOf(keptOf({ excerpts, removed: [all[0]?.key ?? ""] }))).toEqual({
    chunk_ids: ["a"],
    whole_document_ids: [],
  });
});

test("the spellings of one entry form one value", () => {
  const replacements = [
    { start: 0, end: 8, token: "PERSON_1", entity_id: "zoe" },
    { start: 10, end: 14, token: "PERSON_1.first", entity_id: "zoe" },
    { start: 16, end: 19, token: "PERSON_2", entity_id: "ann" },
    { start: 21, end: 27, token: "ADDR_1", entity_id: "home" },
  ];
  const excerpts = [excerpt({ text_real: "Zoë Lee, Zoë, Ann, 1 Mews", replacements })];
  expect(replacedValues(excerpts)[0]).toEqual({
    entityId: "zoe",
    token: "PERSON_1",
    spellings: ["Zoë Lee", "Zoë"],
  });
  expect(replacedCount(excerpts)).toBe("2 people and 1 place");
});

test.each([
  [980, undefined, "980 words"],
  [1050, 1, "1 page, about 1,100 words"],
])("the size of %i words", (words, page, size) => {
  expect(sizeOf([excerpt({ text_real: "word ".repeat(words), page })])).toBe(size);
});
