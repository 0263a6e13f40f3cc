import { useCallback, useState } from "react";
import { core } from "../bridge/commands";
import { useReply } from "../lib/useReply";

export interface FolderChoice {
  path: string | null;
  keep_copies: boolean;
}

/** The form's documents folder. Nothing reaches the core before `store`. */
export function useFolderChoice(workspaceId: string | undefined) {
  const read = useReply(
    useCallback(
      () => (workspaceId ? core.folderGet({ workspace_id: workspaceId }) : undefined),
      [workspaceId],
    ),
  );
  const [written, setWritten] = useState<FolderChoice>();
  const [edits, setEdits] = useState<Partial<FolderChoice>>({});
  const stored = written ?? { path: read.value?.path ?? null, keep_copies: read.value?.keep_copies ?? true };
  const choice = { ...stored, ...edits };
  const change = (fields: Partial<FolderChoice>) => setEdits((old) => ({ ...old, ...fields }));

  /** Resolves with whether a folder was chosen. */
  async function pick(): Promise<boolean> {
    const { path } = await core.folderPick();
    if (path) change({ path });
    return !!path;
  }

  /** Resolves with whether a new folder is now being read. */
  async function store(workspace_id: string): Promise<boolean> {
    if (choice.path === stored.path && choice.keep_copies === stored.keep_copies) return false;
    const isNew = choice.path !== null && choice.path !== stored.path;
    await core.folderSet({ workspace_id, ...choice });
    if (isNew) await core.folderCheck({ workspace_id });
    setWritten(choice);
    return isNew;
  }

  return { choice, change, pick, store };
}
