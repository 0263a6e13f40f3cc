// The page that the viewer opens at, and the marks on it.

import { type OpenPdf, textItemsOf } from "./library";
import { type MarkedRange, markPassage } from "./passage";

export interface Target {
  page: number;
  /** In order, and apart from one another. */
  ranges: MarkedRange[];
}

/** A passage's stored page may be off by one, so its neighbours are searched too. Never rejects. */
export async function findTarget(pdf: OpenPdf, page = 1, passage = ""): Promise<Target> {
  const wanted = Math.min(Math.max(page, 1), pdf.document.numPages);
  for (const candidate of passage ? [wanted, wanted + 1, wanted - 1] : []) {
    // A page that does not exist, or is damaged, has no text.
    const items = await pdf.withPage(candidate, textItemsOf).catch(() => []);
    const ranges = markPassage(
      items.map((item) => item.str),
      passage,
    );
    if (ranges.length > 0) return { page: candidate, ranges };
  }
  return { page: wanted, ranges: [] };
}

/** Wraps the marked text of a drawn page in elements of the class "hit", and gives the first. */
export function showRanges(itemElements: HTMLElement[], ranges: MarkedRange[]): HTMLElement | undefined {
  let first: HTMLElement | undefined;
  // From the end backwards, so that the text before each range is still its element's first node.
  for (const { start, end } of ranges.toReversed()) {
    for (let item = end.item; item >= start.item; item--) {
      const text = itemElements[item]?.firstChild;
      if (!(text instanceof Text)) continue;
      const from = item === start.item ? start.offset : 0;
      const to = Math.min(item === end.item ? end.offset : Infinity, text.length);
      if (from < to) first = wrap(text, from, to);
    }
  }
  return first;
}

function wrap(text: Text, from: number, to: number): HTMLElement {
  const hit = document.createElement("span");
  hit.className = "hit";
  hit.textContent = text.data.slice(from, to);
  text.after(hit, text.data.slice(to));
  text.data = text.data.slice(0, from);
  return hit;
}
