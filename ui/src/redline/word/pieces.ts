// How changes cut a paragraph into pieces. Positions count code points.

import type { ParagraphRange, TextRun } from "../../bridge/records";
import type { Change } from "../useRevision";

export type WordChange = Change<ParagraphRange>;

/**
 * The new wording of one stretch of a change. `last` carries the change's choice: a change that a
 * saved copy tracks word by word has a stretch for each run of words that differ.
 */
export interface NewWording {
  kind: "new";
  change: WordChange;
  /** Where the stretch begins in the paragraph. */
  from: number;
  text: string;
  last: boolean;
}

export type Piece = { kind: "text"; from: number; run: TextRun; struckBy?: WordChange } | NewWording;

interface Stretch {
  change: WordChange;
  start: number;
  end: number;
  text: string;
  last: boolean;
}

/** While it is asked, a change strikes all of its text; once answered, only the words a copy would track. */
function stretchesOf(change: WordChange): Stretch[] {
  const { place, text, tracked } = change;
  const parts =
    change.state !== "asking" && tracked
      ? tracked.map(({ start, end, inserted }) => ({ start, end, text: inserted }))
      : [{ start: place.start, end: place.end, text }];
  return parts.map((part, index) => ({ ...part, change, last: index === parts.length - 1 }));
}

/**
 * Each stretch's new wording follows the last piece that it strikes; one that strikes nothing stands
 * before the text at its place. Changes do not overlap.
 */
export function piecesOf(runs: TextRun[], changes: WordChange[]): Piece[] {
  const stretches = changes.flatMap(stretchesOf).sort((a, b) => a.start - b.start || a.end - b.end);
  const edges = stretches.flatMap(({ start, end }) => [start, end]).sort((a, b) => a - b);
  const wording = ({ change, start, text, last }: Stretch): NewWording => ({
    kind: "new",
    change,
    from: start,
    text,
    last,
  });
  const pieces: Piece[] = [];
  const insertionsUpTo = (at: number) => {
    while (stretches[0] && stretches[0].start === stretches[0].end && stretches[0].start <= at) {
      pieces.push(wording(stretches.shift() as Stretch));
    }
  };

  let from = 0;
  for (const run of runs) {
    const characters = [...run.text];
    const [runStart, runEnd] = [from, from + characters.length];
    while (from < runEnd) {
      insertionsUpTo(from);
      const to = Math.min(runEnd, edges.find((edge) => edge > from) ?? runEnd);
      const striking = stretches.find(({ start, end }) => start < end && start <= from && to <= end);
      pieces.push({
        kind: "text",
        from,
        run: { ...run, text: characters.slice(from - runStart, to - runStart).join("") },
        struckBy: striking?.change,
      });
      if (striking?.end === to) {
        stretches.splice(stretches.indexOf(striking), 1);
        pieces.push(wording(striking));
      }
      from = to;
    }
  }
  insertionsUpTo(Number.POSITIVE_INFINITY);
  return pieces;
}
