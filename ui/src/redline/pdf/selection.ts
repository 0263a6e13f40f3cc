// From what is selected in a page's text layer to a place in the PDF.

import type { Drawing } from "../../pdf/drawPage";
import { type Box, lineBoxes } from "./boxes";
import { type Passage, passageOf, type Stretch } from "./passage";

export interface PdfPlace extends Passage {
  /** The lines it covers; never empty. */
  boxes: Box[];
}

export function numberItems({ itemElements }: Drawing): void {
  for (const [item, element] of itemElements.entries()) element.dataset.item = String(item);
}

function pageAround(node: Node) {
  return (node instanceof Element ? node : node.parentElement)?.closest<HTMLElement>(".pdfpage");
}

function stretchesOf(layer: Node): Stretch[] {
  return [...layer.childNodes].map((node) =>
    node instanceof HTMLSpanElement
      ? { item: Number(node.dataset.item), text: node.textContent }
      : { text: node instanceof HTMLBRElement ? "\n" : "" },
  );
}

function positionIn(layer: Element, node: Node, offset: number): number {
  const before = new Range();
  before.setStart(layer, 0);
  before.setEnd(node, offset);
  return stretchesOf(before.cloneContents()).reduce((sum, { text }) => sum + text.length, 0);
}

/** A text in place of a place says what is wrong with the selection. */
export function placeOf(selected: Range): PdfPlace | string | undefined {
  const { startContainer, startOffset, endContainer, endOffset } = selected;
  const page = pageAround(startContainer);
  const layer = page?.querySelector(".textLayer");
  if (!page || page !== pageAround(endContainer) || !layer?.contains(startContainer))
    return "Highlight text on one page.";
  if (!layer.contains(endContainer)) return "Highlight the document's own text on the page.";

  const from = positionIn(layer, startContainer, startOffset);
  const to = positionIn(layer, endContainer, endOffset);
  const passage = passageOf(Number(page.dataset.page), stretchesOf(layer), from, to);
  if (!passage) return "This page has no text to highlight. A scanned page cannot be marked up yet.";

  const corner = page.getBoundingClientRect();
  const boxes = lineBoxes(
    [...selected.getClientRects()].map(({ x, y, width, height }) => ({
      x: x - corner.x,
      y: y - corner.y,
      width,
      height,
    })),
  );
  if (boxes.length > 0) return { ...passage, boxes };
}
