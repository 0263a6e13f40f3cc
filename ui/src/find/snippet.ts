// The stretch of a passage that a result shows, and the words marked in it.

import { cutAtMatches, type Piece } from "../lib/marks";

const STOP_WORDS = new Set(
  "the and for with that this from are was what when which who how does can".split(" "),
);
const SHORTEST_WORD = 3;
const SHORTEST_STEM = 4;
const ENDING_LENGTH = 2;

const WIDTH = 280;
const BEFORE_MATCH = Math.floor(WIDTH / 3);
const LONGEST_CUT_WORD = 20;

/** Matches the words that begin like one of the query's; undefined when it has none worth marking. */
export function markingPattern(query: string): RegExp | undefined {
  // Only letters and digits are left, so nothing needs escaping.
  const stems = [...new Set(query.toLowerCase().split(/[^\p{L}\p{N}]+/u))]
    .filter((word) => !STOP_WORDS.has(word))
    .map((word) => [...word])
    .filter((word) => word.length >= SHORTEST_WORD)
    .map((word) => word.slice(0, Math.max(SHORTEST_STEM, word.length - ENDING_LENGTH)).join(""));
  if (stems.length === 0) return undefined;
  return new RegExp(String.raw`(?<![\p{L}\p{N}])(?:${stems.join("|")})[\p{L}\p{N}]*`, "giu");
}

/** Whole words around the first match. */
export function snippetOf(passage: string, pattern: RegExp | undefined): Piece<unknown>[] {
  const text = passage.replace(/\s+/g, " ").trim();
  const characters = [...text];
  const match = pattern ? Math.max(text.search(pattern), 0) : 0;

  let start = Math.max([...text.slice(0, match)].length - BEFORE_MATCH, 0);
  if (start > 0) start += characters.slice(start, start + LONGEST_CUT_WORD).indexOf(" ") + 1;
  let end = Math.min(start + WIDTH, characters.length);
  const lastBlank = characters.lastIndexOf(" ", end);
  if (end < characters.length && lastBlank - start > WIDTH / 2) end = lastBlank;

  const snippet = `${start > 0 ? "…" : ""}${characters.slice(start, end).join("")}${end < characters.length ? "…" : ""}`;
  return pattern ? cutAtMatches(snippet, pattern) : [{ text: snippet, at: 0 }];
}
