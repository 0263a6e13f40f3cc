// From a stretch of a page's text to what the core is told about it.

import type { PdfPoint } from "../../bridge/records";

/** One of the page's text items, or without a number the line break between two. */
export interface Stretch {
  item?: number;
  text: string;
}

export interface Passage {
  page: number;
  /** In the page's whole text. */
  from: number;
  to: number;
  start: PdfPoint;
  end: PdfPoint;
  /** `before`, `passage` and `after` follow one another without a gap. */
  before: string;
  passage: string;
  after: string;
}

/**
 * White space at either end is left out of the passage, so that new wording, which comes back trimmed,
 * is not glued to its neighbours. Nothing when there is only white space.
 */
export function passageOf(
  page: number,
  stretches: Stretch[],
  selectedFrom: number,
  selectedTo: number,
): Passage | undefined {
  const whole = stretches.map(({ text }) => text).join("");
  const selected = whole.slice(selectedFrom, selectedTo);
  const from = selectedTo - selected.trimStart().length;
  const to = selectedFrom + selected.trimEnd().length;

  let start: PdfPoint | undefined;
  let end: PdfPoint | undefined;
  let offset = 0;
  for (const { item, text } of stretches) {
    const next = offset + text.length;
    if (item !== undefined) {
      const pointAt = (position: number) => ({
        page,
        item,
        offset: [...text.slice(0, position - offset)].length,
      });
      if (offset <= from && from < next) start = pointAt(from);
      if (offset < to && to <= next) end = pointAt(to);
    }
    offset = next;
  }
  if (from >= to || !start || !end) return;

  const passage = whole.slice(from, to).replace(/\s+/g, " ");
  return { page, from, to, start, end, before: whole.slice(0, from), passage, after: whole.slice(to) };
}
