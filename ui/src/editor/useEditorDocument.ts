import { useState } from "react";
import type { DocumentRef, Message } from "../bridge/records";
import { htmlOf } from "../message/Markdown";
import { titleOfText } from "./title";

export interface EditorDocument {
  /** The id of the answer that the text came from. */
  sourceId: string;
  title: string;
  html: string;
  /** It has changes that are not saved to a file. */
  dirty: boolean;
}

/** The text in the editor, which outlasts a change of screen. */
export function useEditorDocument() {
  const [held, setHeld] = useState<EditorDocument>();
  const mayDrop = (question: string) => !held?.dirty || window.confirm(question);

  return {
    document: held,
    /** False when the user would rather keep what the editor holds. */
    load({ id, content_real: text }: Message, cited?: DocumentRef[]): boolean {
      if (held?.sourceId === id) return true;
      if (!mayDrop("The editor has changes that are not saved to a file. Replace them?")) return false;
      setHeld({ sourceId: id, title: titleOfText(text), html: htmlOf(text, cited), dirty: false });
      return true;
    },
    change: (fields: Partial<EditorDocument>) => setHeld((old) => old && { ...old, ...fields }),
    close() {
      if (mayDrop("Close the editor? Changes that are not saved to a file will be lost.")) setHeld(undefined);
    },
  };
}
