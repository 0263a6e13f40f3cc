import { useCallback, useEffect, useEffectEvent, useState } from "react";
import { core } from "../bridge/commands";
import type { ConversationSummary } from "../bridge/records";
import { useReply } from "../lib/useReply";

const NONE: ConversationSummary[] = [];

/**
 * The current workspace's conversations and which of them is open; a change of workspace starts a
 * new chat. `resume` is given the conversation whose provider and model should be used from now on.
 */
export function useConversations(
  workspaceId: string | undefined,
  resume: (from: ConversationSummary) => void,
) {
  const { value, error, reload, update } = useReply(
    useCallback(
      () => (workspaceId ? core.conversationList({ workspace_id: workspaceId }) : undefined),
      [workspaceId],
    ),
  );
  const list = value ?? NONE;
  const [open, setOpen] = useState<{ workspaceId?: string; id?: string }>({});
  if (open.workspaceId !== workspaceId) setOpen({ workspaceId });

  const resumeLatest = useEffectEvent(() => {
    const latest = list.find((conversation) => conversation.provider_id);
    if (latest) resume(latest);
  });
  const listedWorkspaceId = value && workspaceId;
  useEffect(() => {
    if (listedWorkspaceId) resumeLatest();
  }, [listedWorkspaceId]);

  const setCurrentId = (id: string | undefined) => setOpen((old) => ({ ...old, id }));

  return {
    list,
    /** Why the list could not be read at all. */
    error: value ? undefined : error,
    reload,
    /** Undefined for a new chat. */
    currentId: open.id,
    current: list.find(({ id }) => id === open.id),
    /** Opens a conversation of the list, or with undefined a new chat. */
    choose(conversation: ConversationSummary | undefined) {
      setCurrentId(conversation?.id);
      if (conversation) resume(conversation);
    },
    /** Puts a conversation that was just created first in the list, and opens it. */
    begin(created: ConversationSummary) {
      update((old = NONE) => [created, ...old.filter(({ id }) => id !== created.id)]);
      setOpen((old) => (old.workspaceId === created.workspace_id ? { ...old, id: created.id } : old));
    },
    /** Rejects when the core could not delete it. */
    async remove(id: string) {
      await core.conversationDelete({ id });
      setOpen((old) => (old.id === id ? { workspaceId: old.workspaceId } : old));
      await reload();
    },
  };
}
