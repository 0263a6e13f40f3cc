import { useCallback, useMemo, useState } from "react";
import { core } from "../bridge/commands";
import type { EntityView } from "../bridge/records";
import { counted } from "../lib/text";
import { useAction } from "../lib/useAction";
import { useReply } from "../lib/useReply";
import { changesOf, type Edit } from "./entries";

/** A workspace's entries, without those merged into others, and what can be done to them. */
export function useDictionary(workspace_id: string, onChanged: () => void) {
  const list = useReply(useCallback(() => core.dictList({ workspace_id, with_usage: true }), [workspace_id]));
  const entries = useMemo(() => list.value?.filter((entry) => !entry.merged_into), [list.value]);
  const [edit, setEdit] = useState<Edit>();
  const [status, setStatus] = useState<string>();
  const { busy, error, run } = useAction();

  /** `work` resolves with the status message to show, if any. */
  const change = (work: () => Promise<string | null>) =>
    run(async () => {
      setStatus((await work()) ?? undefined);
      onChanged();
      await list.reload();
    });

  return {
    entries,
    busy,
    error: error ?? list.error,
    status,
    clearStatus: () => setStatus(undefined),
    edit,
    setEdit,
    save: (saved: Edit) =>
      change(async () => {
        await core.dictUpdate({ workspace_id, entity_id: saved.entry.id, ...changesOf(saved) });
        setEdit((open) => (open?.entry.id === saved.entry.id ? undefined : open));
        return null;
      }),
    split: (entry: EntityView, value: string) =>
      change(async () => {
        const { token } = await core.dictSplit({ workspace_id, entity_id: entry.id, value });
        return `"${value}" is no longer ${entry.canonical_value}: it is ${token} now.`;
      }),
    remove: (entry: EntityView, onRemoved: () => void) =>
      change(async () => {
        await core.dictDelete({ workspace_id, entity_id: entry.id });
        onRemoved();
        return null;
      }),
    removeAll: (onRemoved: () => void) =>
      change(async () => {
        const { erased } = await core.dictDeleteAll({ workspace_id });
        onRemoved();
        return `${counted(erased, "entry", "entries")} erased from this workspace's dictionary.`;
      }),
  };
}
