import type { MouseEvent } from "react";
import type { EntityType } from "../bridge/records";
import { openContextMenu } from "../kit";
import { copyText } from "../lib/clipboard";
import { PLACEHOLDER } from "../lib/placeholders";

const LONGEST_TITLE = 40;
const CUT_TITLE = 37;
const LONGEST_TERM = 200;

const TYPES: [string, EntityType][] = [
  ["Person", "PERSON"],
  ["Organisation", "ORG"],
  ["Address", "ADDRESS"],
  ["Place", "LOCATION"],
  ["Date", "DATE"],
  ["Email", "EMAIL"],
  ["Phone", "PHONE"],
  ["Reference number", "ID"],
  ["Other", "MISC"],
];

/** A selection that only touches a mark shares no character with it. */
function overlaps(range: Range, mark: Element): boolean {
  if (!range.intersectsNode(mark)) return false;
  const shared = range.cloneRange();
  if (!mark.contains(range.startContainer)) shared.setStartBefore(mark);
  if (!mark.contains(range.endContainer)) shared.setEndAfter(mark);
  return shared.toString() !== "";
}

function whyNotRedact(text: string, range: Range, box: Element): string | undefined {
  const marks = [...box.querySelectorAll("mark")];
  if (text.match(PLACEHOLDER) || marks.some((mark) => overlaps(range, mark))) return "Already replaced";
  if ([...text].length > LONGEST_TERM || /[\r\n]/.test(text)) return "Select a name, a date or a number";
  return undefined;
}

/** The right-click menu of an excerpt's text. Without a selection in it, the general menu applies. */
export function openSelectionMenu(
  event: MouseEvent,
  busy: boolean,
  redact: (text: string, type: EntityType) => void,
) {
  const selection = window.getSelection();
  const text = selection?.toString().trim();
  const range = text ? selection?.getRangeAt(0) : undefined;
  if (!text || !range || !event.currentTarget.contains(range.startContainer)) return;

  const characters = [...text];
  const title = characters.length > LONGEST_TITLE ? `${characters.slice(0, CUT_TITLE).join("")}…` : text;
  const hint = whyNotRedact(text, range, event.currentTarget);
  const items = TYPES.map(([label, type]) => ({ label, onSelect: () => redact(text, type) }));
  openContextMenu(
    event,
    [
      { label: "Copy", onSelect: () => copyText(text) },
      { label: `Redact “${title}”`, disabled: busy || hint !== undefined, hint, items },
    ],
    title,
  );
}
