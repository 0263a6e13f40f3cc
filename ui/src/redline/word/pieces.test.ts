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
