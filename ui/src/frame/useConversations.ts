import { useCallback, useEffect, useEffectEvent, useState } from "react";
import { core } from "../bridge/commands";
import type { ConversationSummary } from "../bridge/records";
import { useReply } from "../lib/useReply";

const NONE: ConversationSummary[] = [];

/** Where the user went; without an `id`, to a new chat. Going there again makes a new object. */
interface Visit {
  workspaceId?: string;
  id?: string;
}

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
  const [{ visit, begunId }, setOpen] = useState<{ visit: Visit; begunId?: string }>({ visit: {} });
  if (visit.workspaceId !== workspaceId) setOpen({ visit: { workspaceId } });
  const currentId = begunId ?? visit.id;

  const resumeLatest = useEffectEvent(() => {
    const latest = list.find((conversation) => conversation.provider_id);
    if (latest) resume(latest);
  });
  const listedWorkspaceId = value && workspaceId;
  useEffect(() => {
    if (listedWorkspaceId) resumeLatest();
  }, [listedWorkspaceId]);

  return {
    list,
    /** Why the list could not be read at all. */
    error: value ? undefined : error,
    reload,
    visit,
    /** Undefined for a new chat. */
    currentId,
    current: list.find(({ id }) => id === currentId),
    /** Opens a conversation of the list, or with undefined a new chat. */
    choose(conversation: ConversationSummary | undefined) {
      setOpen({ visit: { workspaceId, id: conversation?.id } });
      if (conversation) resume(conversation);
    },
    /** Puts a conversation that was just created first in the list, as the one that the new chat became. */
    begin(created: ConversationSummary) {
      update((old = NONE) => [created, ...old.filter(({ id }) => id !== created.id)]);
      setOpen((old) =>
        old.visit.workspaceId === created.workspace_id ? { ...old, begunId: created.id } : old,
      );
    },
    /** Rejects when the core could not delete it. */
    async remove(id: string) {
      await core.conversationDelete({ id });
      setOpen((old) => ((old.begunId ?? old.visit.id) === id ? { visit: { workspaceId } } : old));
      await reload();
    },
  };
}
