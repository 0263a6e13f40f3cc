import { expect, test } from "vitest";
import type { EntityView } from "../bridge/records";
import { otherNames } from "./entries";
import { markTerms, matches, searchTerms } from "./search";

function entry(token: string, canonical_value: string, rest: Partial<EntityView> = {}) {
  return { token, canonical_value, type: "PERSON", aliases: [], ...rest } as EntityView;
}

const ENTRIES = [
  entry("PERSON_1", "Zoë Müller"),
  entry("PERSON_12", "Ann Lee", { aliases: ["Annie"] }),
  entry("IBAN_1", "GB33 BUKB", { type: "IBAN", description: "Escrow" }),
];

test.each([
  ["person_1", ["PERSON_1"]],
  ["[PERSON_1]", ["PERSON_1"]],
  ["person_", ["PERSON_1", "PERSON_12"]],
  ["muller zoe", ["PERSON_1"]],
  ["annie", ["PERSON_12"]],
  ["bank escrow", ["IBAN_1"]],
  ['.* "(', []],
])("searching %s", (search, tokens) => {
  expect(ENTRIES.filter((one) => matches(one, searchTerms(search))).map(({ token }) => token)).toEqual(
    tokens,
  );
});

test.each([
  ["Zoë Müller", "mull ller zoe", ["Zoë", "Müller"]],
  ["Grifﬁn Lee", "lee", []],
])("marks in %s", (value, search, marked) => {
  const pieces = markTerms(value, searchTerms(search));
  expect(pieces.filter(({ mark }) => mark).map(({ text }) => text)).toEqual(marked);
  expect(pieces.map(({ text }) => text).join("")).toBe(value);
});

test("other names differ from the value, and from each other, by more than case", () => {
  const ann = entry("PERSON_1", "Ann Lee", { aliases: ["ANN LEE ", "Annie"], forms: ["annie", "Ms Lee"] });
  expect(otherNames(ann)).toEqual(["Annie", "Ms Lee"]);
});
