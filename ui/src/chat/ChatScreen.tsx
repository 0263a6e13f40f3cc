import { useLayoutEffect, useRef, useSyncExternalStore } from "react";
import { core } from "../bridge/commands";
import type { Vault } from "../frame/useVault";
import { Banner } from "../kit";
import { classes } from "../lib/classes";
import { ReviewPanel } from "../review/ReviewPanel";
import { passagesKey } from "../review/summary";
import { Conversation } from "./Conversation";
import { Composer } from "./composer/Composer";
import { canSend, requestHere, shownTurns } from "./flow/state";
import { Greeting, Starters } from "./Welcome";
import "./chat.css";

export function ChatScreen({ vault }: { vault: Vault }) {
  const { chat, workspace } = vault;
  const state = useSyncExternalStore(chat.store.subscribe, chat.store.get);
  const box = useRef<HTMLTextAreaElement>(null);

  // The policy or the dictionary may have changed on another screen while a review stood open.
  useLayoutEffect(() => void chat.previewAgain(), [chat]);

  const { step, draft } = state;
  const review = step.phase === "review" ? step : undefined;
  const turns = shownTurns(state);
  const isWelcome = turns.length === 0 && !state.opening && !requestHere(state);
  const error = <Banner tone="error">{state.error ?? vault.lists.error ?? vault.conversations.error}</Banner>;
  const workspace_id = workspace?.id ?? "";

  function startWith(text: string) {
    chat.setDraft(text);
    box.current?.focus();
  }

  // The composer keeps its place among these children, and so the focus, when the welcome ends.
  return (
    <div className={classes("chat", isWelcome && "welcome scroll", review && "focused")}>
      {isWelcome ? (
        <Greeting workspaceName={workspace?.name} demonstrate={!draft} />
      ) : (
        <Conversation vault={vault} state={state} turns={turns}>
          {error}
        </Conversation>
      )}
      <div className="chat-foot chat-column">
        {isWelcome && error}
        {review && (
          <ReviewPanel
            key={passagesKey(review.excerpts)}
            review={review}
            canSend={canSend(state)}
            onSend={() => chat.send()}
            onSendWithoutDocuments={() => chat.sendWithoutDocuments()}
            onBack={() => chat.withdraw()}
            onRemove={(cardKey) => chat.removeFromReview(cardKey)}
            onNeverReplace={async (entity_id, values) => {
              const change = core.dictNeverReplace({ workspace_id, entity_id, values });
              await chat.previewAgain(change);
            }}
            onRedact={(value, type) => chat.previewAgain(core.dictRedact({ workspace_id, value, type }))}
          />
        )}
        <Composer
          vault={vault}
          state={state}
          box={box}
          placeholder={isWelcome ? "Ask about your documents, or anything else" : "Write a message"}
        />
        <p className="note chat-promise">
          Names that are found are replaced before anything leaves this computer.
        </p>
        {isWelcome && !review && (
          <Starters disabled={step.phase === "checking" || step.phase === "sending"} onPick={startWith} />
        )}
      </div>
    </div>
  );
}
