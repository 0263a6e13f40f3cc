import { useState } from "react";
import { core } from "../bridge/commands";
import { messageOf } from "../bridge/errors";
import type { FileType } from "../bridge/records";
import { Button, Dialog } from "../kit";
import { PLACEHOLDER } from "../lib/placeholders";
import { fileName } from "../lib/text";
import { blocksOf } from "./blocks";
import { parseHtml, plainTextOf } from "./html";

export type SaveFormat = FileType | "txt";

export const SAVE_LABELS: Record<SaveFormat, string> = {
  docx: "Save as Word…",
  xlsx: "Save as Excel…",
  pdf: "Save as PDF…",
  txt: "Save as text…",
};

/**
 * The one way a text is saved as a file. `onSaved` and `onFailed` are given a sentence to show; a
 * cancelled save calls neither. The owner draws `dialog`, which warns of leftover placeholders.
 */
export function useSave(onSaved: (message: string) => void, onFailed: (message: string) => void) {
  const [waiting, setWaiting] = useState<{ placeholders: string[]; write(): void }>();

  function save(format: SaveFormat, title: string, html: string) {
    const content = parseHtml(html);
    const text = plainTextOf(content);
    async function write() {
      setWaiting(undefined);
      try {
        const { path } = await (format === "txt"
          ? core.textSaveAs({ suggested_name: title, text })
          : core.textExport({ suggested_name: title, format, blocks: blocksOf(content) }));
        if (path) onSaved(`Saved to ${fileName(path)}.`);
      } catch (failure) {
        onFailed(messageOf(failure));
      }
    }
    const placeholders = [...new Set(text.match(PLACEHOLDER))];
    if (placeholders.length > 0) setWaiting({ placeholders, write });
    else write();
  }

  const dialog = waiting && (
    <PlaceholderDialog
      placeholders={waiting.placeholders}
      onSave={waiting.write}
      onCancel={() => setWaiting(undefined)}
    />
  );
  return { save, dialog };
}

function PlaceholderDialog(props: { placeholders: string[]; onSave(): void; onCancel(): void }) {
  const { placeholders, onSave, onCancel } = props;
  const one = placeholders.length === 1;
  const buttons = (
    <>
      <Button autoFocus onClick={onCancel}>
        Cancel
      </Button>
      <Button variant="primary" onClick={onSave}>
        Save anyway
      </Button>
    </>
  );
  return (
    <Dialog
      title={one ? "A placeholder has no name" : "Some placeholders have no name"}
      buttons={buttons}
      onCancel={onCancel}
    >
      <p className="muted">
        This text has {one ? "a placeholder" : `${placeholders.length} placeholders`} this workspace has no
        entry for: <b>{placeholders.join(", ")}</b>.{" "}
        {one
          ? "The model may have made it up, or its entry was deleted from the Dictionary. It will be in the file as written."
          : "The model may have made them up, or their entry was deleted from the Dictionary. They will be in the file as written."}
      </p>
    </Dialog>
  );
}
