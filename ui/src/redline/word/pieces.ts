// How changes cut a paragraph into pieces. Positions count code points.

import type { ParagraphRange, TextRun } from "../../bridge/records";
import type { Change } from "../useRevision";

export type WordChange = Change<ParagraphRange>;

export type Piece =
  { kind: "text"; from: number; run: TextRun; struckBy?: WordChange } | { kind: "new"; change: WordChange };

/** A change's new wording follows the last piece that it strikes. Changes neither overlap nor are empty. */
export function piecesOf(runs: TextRun[], changes: WordChange[]): Piece[] {
  const edges = changes.flatMap(({ place }) => [place.start, place.end]).sort((a, b) => a - b);
  const pieces: Piece[] = [];
  let from = 0;
  for (const run of runs) {
    const characters = [...run.text];
    const [runStart, runEnd] = [from, from + characters.length];
    while (from < runEnd) {
      const to = Math.min(runEnd, edges.find((edge) => edge > from) ?? runEnd);
      const struckBy = changes.find(({ place }) => place.start <= from && to <= place.end);
      pieces.push({
        kind: "text",
        from,
        run: { ...run, text: characters.slice(from - runStart, to - runStart).join("") },
        struckBy,
      });
      if (struckBy?.place.end === to) pieces.push({ kind: "new", change: struckBy });
      from = to;
    }
  }
  return pieces;
}
