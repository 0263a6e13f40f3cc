import { useCallback, useEffect, useRef, useState } from "react";
import { core } from "../bridge/commands";
import type { Progress } from "../bridge/records";
import { useReply } from "../lib/useReply";

/** A workspace's documents, kept up with the reading of its folder. */
export function useDocuments(workspaceId: string, progress: Progress | undefined) {
  const documents = useReply(
    useCallback(() => core.documentList({ workspace_id: workspaceId }), [workspaceId]),
  );
  const stage = progress && `${progress.phase} ${progress.added} ${progress.updated}`;
  const [listedStage, setListedStage] = useState(stage);
  const listing = useRef(false);

  // One read at a time: small files are added faster than a long list is read.
  useEffect(() => {
    if (stage === listedStage || listing.current) return;
    listing.current = true;
    documents.reload().then(() => {
      listing.current = false;
      setListedStage(stage);
    });
  }, [stage, listedStage, documents.reload]);

  return documents;
}
