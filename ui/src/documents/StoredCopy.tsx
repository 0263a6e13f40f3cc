// A file that the workspace already holds, byte for byte: the user says whether to store it again.

import { useState } from "react";
import { core } from "../bridge/commands";
import type { StoredDocument } from "../bridge/records";
import { Button, Dialog } from "../kit";
import { fileName } from "../lib/text";

/** To add the file; to use the document already stored; or nothing, when the user thought better of it. */
export type StoredChoice = "add" | StoredDocument | undefined;

interface StoredCopyDialogProps {
  path: string;
  stored: StoredDocument;
  /** Offered when the screen can work with the stored one instead. */
  useLabel?: string;
  onChoose(choice: StoredChoice): void;
}

export function StoredCopyDialog({ path, stored, useLabel, onChoose }: StoredCopyDialogProps) {
  const name = fileName(path);
  const buttons = (
    <>
      {useLabel && (
        <Button autoFocus variant="primary" onClick={() => onChoose(stored)}>
          {useLabel}
        </Button>
      )}
      <Button onClick={() => onChoose("add")}>Add it again</Button>
      <Button autoFocus={!useLabel} onClick={() => onChoose(undefined)}>
        {useLabel ? "Cancel" : "Keep the one there"}
      </Button>
    </>
  );
  return (
    <Dialog
      title={`${name} is already in this workspace`}
      buttons={buttons}
      onCancel={() => onChoose(undefined)}
    >
      <p className="muted">
        {stored.name === name ? "The same file" : `The same file, as “${stored.name}”,`} is stored here
        already. Adding it again keeps a second copy, read and counted apart from the first.
      </p>
    </Dialog>
  );
}

/** The stored document that holds the file's very bytes; none when it cannot be told. */
export function storedCopyOf(workspace_id: string, path: string): Promise<StoredDocument | undefined> {
  return core.documentSame({ workspace_id, path }).then(
    (stored) => stored ?? undefined,
    () => undefined,
  );
}

/** For a screen that adds files: `choose` resolves at once for a new file, else once the user has said. */
export function useStoredCopy(useLabel?: string) {
  const [asked, setAsked] = useState<{
    path: string;
    stored: StoredDocument;
    answer(choice: StoredChoice): void;
  }>();
  async function choose(workspace_id: string, path: string): Promise<StoredChoice> {
    const stored = await storedCopyOf(workspace_id, path);
    if (!stored) return "add";
    return new Promise((answer) => setAsked({ path, stored, answer }));
  }
  const dialog = asked && (
    <StoredCopyDialog
      path={asked.path}
      stored={asked.stored}
      useLabel={useLabel}
      onChoose={(choice) => {
        setAsked(undefined);
        asked.answer(choice);
      }}
    />
  );
  return { choose, dialog };
}
