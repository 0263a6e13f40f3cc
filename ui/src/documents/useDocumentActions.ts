import { useState } from "react";
import { core } from "../bridge/commands";
import { toAppError } from "../bridge/errors";
import type { NameImpact, StoredDocument } from "../bridge/records";
import { fileName } from "../lib/text";
import { useAction } from "../lib/useAction";
import { readingNote } from "./readingNote";
import { useStoredCopy } from "./StoredCopy";
import { removedMessage, rereadMessage } from "./wording";

/** A removal that waits to be confirmed. */
export interface Removal {
  document: StoredDocument;
  impact: NameImpact;
  eraseChatNames: boolean;
  running?: boolean;
}

export type DocumentActions = ReturnType<typeof useDocumentActions>;

/** What the documents screen does. `onChanged` follows whatever may have changed documents or names. */
export function useDocumentActions(workspace_id: string, onChanged: () => void) {
  const { error, run } = useAction();
  const [status, setStatus] = useState<string>();
  const [addingName, setAddingName] = useState<string>();
  const [rereadingId, setRereadingId] = useState<string>();
  const [removal, setRemoval] = useState<Removal>();
  const storedCopy = useStoredCopy();

  async function add() {
    const { path } = await core.documentPick();
    if (!path || (await storedCopy.choose(workspace_id, path)) !== "add") return;
    const name = fileName(path);
    setAddingName(name);
    const added = await core
      .documentAdd({ workspace_id, path })
      .catch((failure) => {
        // Said of the file, since the banner outlasts its row.
        const error = toAppError(failure);
        throw { ...error, message: `${name}: ${error.message}` };
      })
      .finally(() => setAddingName(undefined));
    setStatus(readingNote(added));
    onChanged();
  }

  async function reread(documents: StoredDocument[]) {
    setStatus(undefined);
    let [removed, kept] = [0, 0];
    try {
      for (const { id } of documents) {
        setRereadingId(id);
        const outcome = await core.documentReindex({ workspace_id, id });
        removed += outcome.identities_removed;
        kept += outcome.identities_kept;
      }
      setStatus(rereadMessage(documents, removed, kept));
    } finally {
      setRereadingId(undefined);
      onChanged();
    }
  }

  async function askToRemove(document: StoredDocument) {
    setStatus(undefined);
    const impact = await core.documentDeleteImpact({ workspace_id, id: document.id });
    setRemoval({ document, impact, eraseChatNames: false });
  }

  async function remove(confirmed: Removal) {
    const { document, eraseChatNames } = confirmed;
    const settle = (next?: Removal) =>
      setRemoval((open) => (open?.document.id === document.id ? next : open));
    settle({ ...confirmed, running: true });
    try {
      const removed = await core.documentDelete({
        workspace_id,
        id: document.id,
        erase_chat_names: eraseChatNames,
      });
      setStatus(removedMessage(document.name, removed));
      settle(undefined);
      onChanged();
    } catch (failure) {
      settle(confirmed);
      throw failure;
    }
  }

  return {
    /** Asks about a file that is stored already. */
    dialog: storedCopy.dialog,
    error,
    status,
    addingName,
    rereadingId,
    removal,
    setRemoval,
    add: () => run(add),
    reread: (documents: StoredDocument[]) => run(() => reread(documents)),
    askToRemove: (document: StoredDocument) => run(() => askToRemove(document)),
    remove: (confirmed: Removal) => run(() => remove(confirmed)),
    checkFolder: () => run(() => core.folderCheck({ workspace_id })),
    stopFolder: () => run(() => core.folderCancel({ workspace_id })),
  };
}
