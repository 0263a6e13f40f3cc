import { useCallback, useMemo } from "react";
import { core } from "../bridge/commands";
import { useReply } from "../lib/useReply";

/** The current workspace's documents and dictionary. A count is undefined while it is unknown. */
export function useContents(workspaceId: string | undefined) {
  const documents = useReply(
    useCallback(
      () => (workspaceId ? core.documentList({ workspace_id: workspaceId }) : undefined),
      [workspaceId],
    ),
  );
  const entries = useReply(
    useCallback(
      () => (workspaceId ? core.dictList({ workspace_id: workspaceId, with_usage: false }) : undefined),
      [workspaceId],
    ),
  );
  const activeEntries = useMemo(
    () => entries.value?.filter((entry) => !entry.retired_at && !entry.merged_into).length,
    [entries.value],
  );

  return {
    documents: documents.value,
    documentCount: documents.error ? undefined : documents.value?.length,
    /** Retired and merged entries included. */
    entries: entries.value,
    entryCount: entries.error ? undefined : activeEntries,
    reloadDictionary: entries.reload,
    /** Reads both again. */
    reload: useCallback(() => {
      documents.reload();
      entries.reload();
    }, [documents.reload, entries.reload]),
  };
}
