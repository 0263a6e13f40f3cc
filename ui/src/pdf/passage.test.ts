import { expect, test } from "vitest";
import { markPassage } from "./passage";

/** The marked stretches, with "/" between the items that one runs over. */
function marked(items: string[], passage: string): string[] {
  return markPassage(items, passage).map(({ start, end }) =>
    items
      .map((item, index) =>
        item.slice(index === start.item ? start.offset : 0, index === end.item ? end.offset : undefined),
      )
      .slice(start.item, end.item + 1)
      .join("/"),
  );
}

const OPENING = "The tenant shall keep the premises in good repair";
const ENDING = "and return every key to the landlord on the last day of the term";

test.each<[string, string[], string, string[]]>([
  [
    "spacing, case, accents, ligatures and emoji do not matter",
    ["😀 See: THE CAFE’S ﬁrst", "", "floor is let un-", "furnished. Next"],
    "The Café's first floor\nis let unfurnished",
    ["THE CAFE’S ﬁrst//floor is let un-/furnished"],
  ],
  ["too short to be sure of", [OPENING], "keep the premises", []],
  ["not on the page", [OPENING], ENDING, []],
  [
    "a footnote in the middle is bridged",
    [`${OPENING} (see note 4) ${ENDING}. More.`],
    `${OPENING} ${ENDING}`,
    [`${OPENING} (see note 4) ${ENDING}`],
  ],
  [
    "an ending that lies too far off is not taken",
    [`${OPENING} ${"x".repeat(200)} ${ENDING}`],
    `${OPENING} ${ENDING}`,
    [`${OPENING} ${"x".repeat(51)}`],
  ],
  ["it began on the page before", [`${ENDING}. More.`], `Clause 14, continued: ${ENDING}`, [ENDING]],
  [
    "a row's short cells are taken where they lie together",
    ["Acme", "x".repeat(50), "Acme", "Leeds", "3 May", "paid", "1,200"],
    "Name: Acme | Date: 3 May | Amount: 1,200 | Note: absent",
    ["Acme", "3 May", "1,200"],
  ],
  [
    "a cell far from the others is left out, and cells that touch are joined",
    ["1,200", "x".repeat(900), OPENING, "3 May"],
    `${OPENING} | Date: 3 May | Amount: 1,200`,
    [`${OPENING}/3 May`],
  ],
])("%s", (_, items, passage, expected) => {
  expect(marked(items, passage)).toEqual(expected);
});

test("of two equal cells, the one beside the rest of its row is marked", () => {
  const [first] = markPassage(["Acme", "x".repeat(50), "Acme", "-a-", "3 May"], "Name: Acme | Date: 3 May");
  expect(first?.start.item).toBe(2);
});
