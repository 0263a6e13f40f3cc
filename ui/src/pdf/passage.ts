// Finds a stored passage in a page's own text. The two were read by different programs, so only
// letters and digits are compared, without case and accents.

/** A place in a page's text items. `offset` counts UTF-16 units, as the library's strings do. */
export interface TextPoint {
  item: number;
  offset: number;
}

/** `end` lies just after the last marked character. */
export interface MarkedRange {
  start: TextPoint;
  end: TextPoint;
}

/** Half open, in the normalised text. */
type Span = [start: number, end: number];

const SHORTEST_FINDABLE = 24;
const OPENING_LENGTHS = [240, 160, 100, 60, 36, SHORTEST_FINDABLE];
const PROBE_LENGTH = 30;
const PROBE_STEP = 12;
const ENDING_LENGTH = 36;
const LONGEST_STRETCH = 1.5;

const CELL_SEPARATOR = " | ";
const CELL_LABEL = /^[^:|]{1,60}:\s+/;
const SHORTEST_CELL = 2;
const MOST_OCCURRENCES = 200;
const FARTHEST_CELL = 800;

/** Where `passage` stands among the strings of a page's text items; empty when it does not. */
export function markPassage(items: readonly string[], passage: string): MarkedRange[] {
  const { text, sources } = normalisePage(items);
  const wanted = normalise(passage);
  const isTableRow = passage.includes(CELL_SEPARATOR) && !text.includes(wanted);
  const spans = isTableRow ? findCells(text, passage) : [find(text, wanted)].filter((span) => !!span);
  return merged(spans).flatMap(([start, end]) => {
    const [first, last] = [sources[start], sources[end - 1]];
    return first && last ? [{ start: first.start, end: last.end }] : [];
  });
}

/** Character by character, since a capital sigma's lower case depends on its neighbours. */
function normalise(text: string): string {
  return Array.from(text, (character) => character.normalize("NFKD").toLowerCase())
    .join("")
    .replace(/[^\p{L}\p{N}]/gu, "");
}

/** `sources` tells, for each unit of `text`, which character of the page it came from. */
function normalisePage(items: readonly string[]) {
  let text = "";
  const sources: MarkedRange[] = [];
  items.forEach((string, item) => {
    let offset = 0;
    for (const character of string) {
      const source = { start: { item, offset }, end: { item, offset: offset + character.length } };
      text += normalise(character);
      while (sources.length < text.length) sources.push(source);
      offset += character.length;
    }
  });
  return { text, sources };
}

function find(text: string, wanted: string): Span | undefined {
  if (wanted.length < SHORTEST_FINDABLE) return undefined;
  const whole = text.indexOf(wanted);
  if (whole >= 0) return [whole, whole + wanted.length];

  const start = findStart(text, wanted);
  if (start === undefined) return undefined;
  const ending = wanted.slice(-ENDING_LENGTH);
  const endingAt = text.indexOf(ending, start);
  const end = endingAt + ending.length;
  const endsInReach = endingAt >= 0 && end - start <= LONGEST_STRETCH * wanted.length;
  return [start, endsInReach ? end : Math.min(start + wanted.length, text.length)];
}

/** By the longest opening that the page has, or else by a piece from further in. */
function findStart(text: string, wanted: string): number | undefined {
  for (const length of OPENING_LENGTHS) {
    const at = length <= wanted.length ? text.indexOf(wanted.slice(0, length)) : -1;
    if (at >= 0) return at;
  }
  for (let from = PROBE_STEP; from + PROBE_LENGTH <= wanted.length; from += PROBE_STEP) {
    const at = text.indexOf(wanted.slice(from, from + PROBE_LENGTH));
    if (at >= 0) return Math.max(0, at - from);
  }
  return undefined;
}

/** Long cells are found by themselves; short ones are taken where they lie nearest to the others. */
function findCells(text: string, passage: string): Span[] {
  const found: Span[] = [];
  const waiting: Span[][][] = [];
  for (const cell of passage.split(/[\r\n]/).flatMap((line) => line.split(CELL_SEPARATOR))) {
    const spellings = spellingsOf(cell.trim());
    const span = spellings.map((spelling) => find(text, spelling)).find(Boolean);
    if (span) found.push(span);
    else waiting.push(spellings.map((spelling) => occurrences(text, spelling)));
  }

  const placesOfCells = waiting.map((spellings) => spellings.flat()).filter((places) => places.length > 0);
  const score = ([start]: Span) =>
    found.length > 0
      ? distance(start, found)
      : placesOfCells.reduce((sum, places) => sum + distance(start, places), 0);

  for (const spellings of waiting) {
    for (const places of spellings) {
      const scores = places.map(score);
      const lowest = Math.min(...scores);
      const best = places[scores.indexOf(lowest)];
      if (!best || (found.length > 0 && lowest > FARTHEST_CELL)) continue;
      found.push(best);
      break;
    }
  }
  return found;
}

/** With and without the column's label, which the page prints only once, at the table's head. */
function spellingsOf(cell: string): string[] {
  const spellings = new Set([normalise(cell), normalise(cell.replace(CELL_LABEL, ""))]);
  return [...spellings].filter((spelling) => spelling.length >= SHORTEST_CELL);
}

function occurrences(text: string, wanted: string): Span[] {
  const spans: Span[] = [];
  let at = text.indexOf(wanted);
  for (; at >= 0 && spans.length < MOST_OCCURRENCES; at = text.indexOf(wanted, at + 1)) {
    spans.push([at, at + wanted.length]);
  }
  return spans;
}

function distance(at: number, spans: Span[]): number {
  return spans.reduce((least, [start, end]) => Math.min(least, Math.max(start - at, at - end, 0)), Infinity);
}

function merged(spans: Span[]): Span[] {
  const result: Span[] = [];
  for (const [start, end] of spans.toSorted((a, b) => a[0] - b[0])) {
    const last = result.at(-1);
    if (last && start <= last[1]) last[1] = Math.max(last[1], end);
    else result.push([start, end]);
  }
  return result;
}
