import { expect, test } from "vitest";
import { piecesOf, type WordChange } from "./pieces";

test("changes cut runs at code points, and new wording follows all that it strikes", () => {
  const change = (id: number, start: number, end: number): WordChange => ({
    id,
    place: { paragraph: 0, start, end },
    state: "pending",
    text: `new${id}`,
    unknown: [],
  });
  const pieces = piecesOf(
    [{ text: "😀ab" }, { text: "cde", bold: true }],
    [change(2, 4, 5), change(1, 2, 4)],
  );
  const shown = pieces.map((piece) =>
    piece.kind === "new" ? piece.change.text : `${piece.from}${piece.struckBy ? "-" : " "}${piece.run.text}`,
  );
  expect(shown).toEqual(["0 😀a", "2-b", "3-c", "new1", "4-d", "new2", "5 e"]);
});

test("an answered change shows only the words that a saved copy tracks", () => {
  const change: WordChange = {
    id: 1,
    place: { paragraph: 0, start: 8, end: 23 },
    state: "pending",
    text: "Rent to ann@example.com in sixty ",
    unknown: [],
    tracked: [
      { start: 13, end: 13, inserted: "to ann@example.com " },
      { start: 16, end: 22, inserted: "sixty" },
    ],
  };
  const shown = (state: WordChange["state"]) =>
    piecesOf([{ text: "Pay the Rent in thirty days." }], [{ ...change, state }]).map((piece) =>
      piece.kind === "new"
        ? `+${piece.text}${piece.last ? "!" : ""}`
        : `${piece.struckBy ? "-" : ""}${piece.run.text}`,
    );
  expect(shown("pending")).toEqual([
    "Pay the Rent ",
    "+to ann@example.com ",
    "in ",
    "-thirty",
    "+sixty!",
    " days.",
  ]);
  expect(shown("asking")).toEqual([
    "Pay the ",
    "-Rent in thirty ",
    "+Rent to ann@example.com in sixty !",
    "days.",
  ]);
});
