// From what is selected in the shown document to a range of one paragraph.

import type { ParagraphRange } from "../../bridge/records";

function placeOf(node: Node, offset: number) {
  const piece = (node instanceof Element ? node : node.parentElement)?.closest<HTMLElement>("[data-from]");
  const paragraph = piece?.closest<HTMLElement>("[data-paragraph]");
  if (!piece || !paragraph) return;
  const before = new Range();
  before.setStart(piece, 0);
  before.setEnd(node, offset);
  return {
    paragraph: Number(paragraph.dataset.paragraph),
    position: Number(piece.dataset.from) + [...before.toString()].length,
  };
}

/** Nothing when the selection leaves its paragraph, or ends in suggested wording. */
export function rangeOf(selected: Range): ParagraphRange | undefined {
  const start = placeOf(selected.startContainer, selected.startOffset);
  const end = placeOf(selected.endContainer, selected.endOffset);
  if (!start || !end || start.paragraph !== end.paragraph || end.position <= start.position) return;
  return { paragraph: start.paragraph, start: start.position, end: end.position };
}
