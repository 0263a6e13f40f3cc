import { useState } from "react";
import type { DocumentRef, FileType } from "../bridge/records";
import { Button } from "../kit";
import { classes } from "../lib/classes";
import { htmlOf } from "../message/Markdown";
import { SAVE_LABELS, useSave } from "./useSave";

interface SaveButtonsProps {
  formats: FileType[];
  title: string;
  markdown: string;
  /** The documents that the text may cite. */
  cited?: DocumentRef[];
  /** The first button is the main one; otherwise all are quiet. */
  prominent?: boolean;
}

/** A button for each format, and after them how the last save went. */
export function SaveButtons({ formats, title, markdown, cited, prominent }: SaveButtonsProps) {
  const [outcome, setOutcome] = useState<{ message: string; failed?: boolean }>();
  const { save, dialog } = useSave(
    (message) => setOutcome({ message }),
    (message) => setOutcome({ message, failed: true }),
  );
  return (
    <>
      {formats.map((format, index) => (
        <Button
          key={format}
          small
          variant={prominent ? (index === 0 ? "primary" : "secondary") : "quiet"}
          onClick={() => {
            setOutcome(undefined);
            save(format, title, htmlOf(markdown, cited));
          }}
        >
          {SAVE_LABELS[format]}
        </Button>
      ))}
      {outcome && (
        <span className="note save-outcome" role="status">
          <span className={classes(outcome.failed && "warning")}>{outcome.message}</span>
        </span>
      )}
      {dialog}
    </>
  );
}
