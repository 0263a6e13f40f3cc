import { readFileSync } from "node:fs";
import { afterEach, expect, test, vi } from "vitest";
import { core } from "../bridge/commands";
import type { HouseStyle, SearchStatus } from "../bridge/records";
import { watchSearch } from "../documents/watchSearch";
import { PALETTES } from "./choices";
import { describeHouseStyle, indexedLine, namesLine } from "./wording";

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

test.each<[Partial<SearchStatus>, string | undefined]>([
  [{}, undefined],
  [{ total: 0 }, "No documents in Smith matter yet."],
  [{ indexed: 9, total: 7 }, "7 of 7 passages indexed in Smith matter."],
  [{ total: 7, indexing: true }, "0 of 7 passages indexed in Smith matter, indexing now…"],
  [
    { indexed: 2, total: 7 },
    "2 of 7 passages indexed in Smith matter; the rest are indexed in the background after the next unlock.",
  ],
])("the search status %j reads %j", (status, line) => {
  expect(indexedLine({ model: "m", indexing: false, ...status }, "Smith matter")).toBe(line);
});

test("without a named-entity model the screen says what the rules alone mean and how to get the model", () => {
  expect(namesLine({ indexing: false, names_model: "distilbert-NER" })).toBe(
    "By rules and a named-entity model (distilbert-NER), on this computer.",
  );
  expect(namesLine({ indexing: false })).toMatch(
    /^By rules alone.*more names are missed.*\.\/dev install fetches/,
  );
});

test.each<[Partial<HouseStyle>, string]>([
  [
    { body_font: "Garamond", header: true, logo: true, footer: true },
    "Garamond text, a letterhead with a logo and a footer.",
  ],
  [{ header: true }, "A letterhead."],
  [{ logo: true }, "Its fonts and styles."],
])("the house style %j is described as %j", (style, description) => {
  expect(describeHouseStyle(style as HouseStyle)).toBe(description);
});

test.each([
  { indexing: [true, true, false, false], watchedFor: 60, askedAt: [0, 2, 4, 12] },
  { indexing: [false, true, false, false], watchedFor: 60, askedAt: [0, 8, 10, 18] },
  { indexing: [true, true, true], watchedFor: 3, askedAt: [0, 2] },
])(
  "with indexing $indexing, the search status is asked at $askedAt s",
  async ({ indexing, watchedFor, askedAt }) => {
    vi.useFakeTimers({ now: 0 });
    const seconds: number[] = [];
    vi.spyOn(core, "searchStatus").mockImplementation(async () => ({
      indexing: indexing[seconds.length] ?? false,
    }));

    const stop = watchSearch("w", () => seconds.push(Date.now() / 1000));
    await vi.advanceTimersByTimeAsync(watchedFor * 1000);
    stop();
    await vi.runAllTimersAsync();
    expect(seconds).toEqual(askedAt);
  },
);

test("the style sheet colours exactly the core's palettes, the base values being clinic's", () => {
  const colours = readFileSync(new URL("../styles/colours.css", import.meta.url), "utf8");
  const styled = new Set([...colours.matchAll(/data-palette="([a-z]+)"/g)].map((found) => found[1]));
  expect([...styled].sort()).toEqual(
    PALETTES.map(({ value }) => value)
      .filter((value) => value !== "clinic")
      .sort(),
  );
});
