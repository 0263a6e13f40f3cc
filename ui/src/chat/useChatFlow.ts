import { useLayoutEffect, useRef, useState } from "react";
import { ignore } from "../bridge/errors";
import type { useContents } from "../frame/useContents";
import type { useConversations } from "../frame/useConversations";
import type { useLists } from "../frame/useLists";
import type { useModelChoice } from "../providers/useModelChoice";
import { ChatFlow } from "./flow/ChatFlow";

interface Surroundings {
  lists: ReturnType<typeof useLists>;
  contents: ReturnType<typeof useContents>;
  choice: ReturnType<typeof useModelChoice>;
  conversations: ReturnType<typeof useConversations>;
}

/** The vault's one flow. The caller does not draw again when the flow's state changes. */
export function useChatFlow(surroundings: Surroundings): ChatFlow {
  const latest = useRef(surroundings);
  useLayoutEffect(() => {
    latest.current = surroundings;
  });

  const [flow] = useState(
    () =>
      new ChatFlow({
        modelChoice() {
          const { provider, model } = latest.current.choice;
          return provider && model ? { provider_id: provider.id, model } : undefined;
        },
        mayHaveDocuments: () => latest.current.contents.documentCount !== 0,
        conversationBegun: (created) => latest.current.conversations.begin(created),
        conversationAbandoned: (id) => latest.current.conversations.remove(id).catch(ignore),
        changed(...names) {
          const { lists, contents, conversations } = latest.current;
          const reloads = {
            conversations: conversations.reload,
            dictionary: contents.reloadDictionary,
            documents: contents.reload,
            workspaces: lists.reload,
          };
          for (const name of names) reloads[name]();
        },
      }),
  );

  // A question refused under the policy, providers or model of a moment ago may leave under today's.
  const { lists, choice } = surroundings;
  const leavesUnder = JSON.stringify([
    lists.workspace?.policy,
    lists.providers,
    choice.provider?.id,
    choice.model,
  ]);
  useLayoutEffect(() => {
    if (leavesUnder) flow.surroundingsChanged();
  }, [flow, leavesUnder]);

  const { visit } = surroundings.conversations;
  useLayoutEffect(() => {
    flow.enter(visit.workspaceId, visit.id);
    if (visit.id) latest.current.contents.reloadDictionary();
  }, [flow, visit]);

  return flow;
}
