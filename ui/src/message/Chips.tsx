// A chip holds both what the user sees and what the provider saw; the style sheet shows one.

import { FileText } from "lucide-react";
import type { KeyboardEvent } from "react";
import type { DocumentRef } from "../bridge/records";
import { isPdf } from "../documents/kinds";
import { classes } from "../lib/classes";
import type { Chip } from "./resolve";

const HINTS: Record<Chip["state"], string | undefined> = {
  known: undefined,
  unlisted: "The model wrote a form of this name that does not exist, so the full name is shown.",
  unresolved: "Open this conversation's dictionary to see what this stands for.",
  invented: "This placeholder is not in your dictionary. The model made it up.",
};

export function PlaceholderChip({ token, real, state }: Chip) {
  const shown = state === "unlisted" || state === "invented" ? `${real} ⚠` : real;
  return (
    <span className={`t ${state}`} data-token={token} data-real={real} data-tip={HINTS[state]}>
      {state === "known" || state === "unlisted" ? (
        <>
          <span className="real">{shown}</span>
          <span className="tok">[{token}]</span>
        </>
      ) : (
        shown
      )}
    </span>
  );
}

interface DocumentChipProps {
  cited: DocumentRef;
  /** As the answer has it: "Document 2". */
  written: string;
  page: number | undefined;
  onOpen(): void;
}

/** What a citation shows of its document, in the chat and in a saved answer. */
export function citedName(cited: DocumentRef, written: string): string {
  return cited.removed ? "a document since removed" : (cited.name ?? written);
}

export function DocumentChip({ cited, written, page, onOpen }: DocumentChipProps) {
  const name = citedName(cited, written);
  const opens = !cited.removed && (isPdf(cited.mime) || cited.source_path !== undefined);
  const action = isPdf(cited.mime) ? `Show ${name}${page ? ` at page ${page}` : ""}` : `Open ${name}`;
  const asButton = {
    role: "button",
    tabIndex: 0,
    title: action,
    "aria-label": action,
    onClick: onOpen,
    onKeyDown: (event: KeyboardEvent) => event.key === "Enter" && onOpen(),
  };
  return (
    <span
      className={classes("t docref", opens && "open")}
      data-token={written}
      data-real={name}
      {...(opens && asButton)}
    >
      <span className="real">
        <FileText />
        {name}
      </span>
      <span className="tok">{written}</span>
    </span>
  );
}
