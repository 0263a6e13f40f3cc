import { useCallback, useEffect, useEffectEvent, useRef, useState } from "react";
import { core, events } from "../bridge/commands";
import { ignore } from "../bridge/errors";
import type { Progress, Workspace } from "../bridge/records";
import { useReply } from "../lib/useReply";
import type { ScreenId } from "./screen";

/** Once a run reaches one of these, it has stored all the documents it is going to. */
const PHASES_AFTER_READING: Progress["phase"][] = ["indexing", "done", "stopped"];

async function catchUp({ id: workspace_id }: Workspace): Promise<void> {
  const folder = await core.folderGet({ workspace_id }).catch(ignore);
  if (folder) await core.folderCheck({ workspace_id }).catch(ignore);
  await core.searchIndex({ workspace_id }).catch(ignore);
}

/** Once per unlock, reads what changed in every workspace's folder and indexes what is missing. */
export function useCatchUp(workspaces: Workspace[]): void {
  const started = useRef(false);
  useEffect(() => {
    if (started.current || workspaces.length === 0) return;
    started.current = true;
    for (const workspace of workspaces) catchUp(workspace);
  }, [workspaces]);
}

/** The current workspace's folder, and how far it has been read. */
export function useFolder(workspaceId: string | undefined, screen: ScreenId, onRead: () => void) {
  const [progress, setProgress] = useState<Record<string, Progress>>({});
  const lastEvents = useRef(new Map<string, Progress>());
  const folder = useReply(
    useCallback(
      () => (workspaceId ? core.folderGet({ workspace_id: workspaceId }) : undefined),
      [workspaceId],
    ),
  );

  const keep = useCallback(
    (next: Progress) => setProgress((old) => ({ ...old, [next.workspace_id]: next })),
    [],
  );

  const onProgress = useEffectEvent((next: Progress) => {
    const phaseChanged = lastEvents.current.get(next.workspace_id)?.phase !== next.phase;
    lastEvents.current.set(next.workspace_id, next);
    keep(next);
    if (phaseChanged && PHASES_AFTER_READING.includes(next.phase) && next.workspace_id === workspaceId) {
      onRead();
      folder.reload();
    }
  });
  useEffect(() => events.folderProgress((next) => onProgress(next)).end, []);

  // biome-ignore lint/correctness/useExhaustiveDependencies: any screen may have changed the folder
  useEffect(() => {
    if (!workspaceId) return;
    folder.reload();
    const eventBefore = lastEvents.current.get(workspaceId);
    core.folderStatus({ workspace_id: workspaceId }).then((status) => {
      // An event that overtook this reply is newer, and may have been the run's last.
      if (status && lastEvents.current.get(workspaceId) === eventBefore) keep(status);
    }, ignore);
  }, [workspaceId, screen, folder.reload, keep]);

  return {
    folder: folder.error ? undefined : (folder.value ?? undefined),
    progress: workspaceId ? progress[workspaceId] : undefined,
  };
}
