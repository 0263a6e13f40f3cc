import { type ReactNode, useLayoutEffect, useMemo, useRef } from "react";
import type { Vault } from "../frame/useVault";
import { Banner } from "../kit";
import { knownTokens } from "../message/resolve";
import { type ChatState, requestHere, type Turn } from "./flow/state";
import { AnswerTurn, QuestionTurn, SendingTurns, StreamingTurn } from "./Turns";
import { useTurnActions } from "./useTurnActions";
import { carriedNote } from "./wording";

interface ConversationProps {
  vault: Vault;
  state: ChatState;
  turns: Turn[];
  /** Shown under the messages. */
  children: ReactNode;
}

export function Conversation({ vault, state, turns, children }: ConversationProps) {
  const { providerView, contents, lists } = vault;
  const actions = useTurnActions(vault);
  const known = useMemo(() => knownTokens(contents.entries), [contents.entries]);
  const entries = useMemo(
    () => new Map(state.audit.map((entry) => [entry.message_id, entry])),
    [state.audit],
  );
  const carried = carriedNote(state.audit);
  const request = requestHere(state);

  const end = useRef<HTMLDivElement>(null);
  // biome-ignore lint/correctness/useExhaustiveDependencies: each of these may lengthen the column
  useLayoutEffect(() => {
    end.current?.scrollIntoView({ block: "end" });
  }, [state.turns, request, state.step.phase]);

  function draw(turn: Turn, index: number) {
    const { id, role } = turn.message;
    const shared = { turn, known, providerView, actions };
    if (role === "user") {
      const answer = turns[index + 1]?.message;
      const sentWith = answer?.role === "assistant" ? entries.get(answer.id) : undefined;
      return <QuestionTurn key={id} {...shared} sentWith={sentWith} />;
    }
    if (request?.phase === "streaming" && request.messageId === id) {
      return <StreamingTurn key={id} text={providerView ? request.sent : request.real} />;
    }
    return <AnswerTurn key={id} {...shared} entry={entries.get(id)} providers={lists.providers} />;
  }

  return (
    <>
      {providerView && (
        <Banner tone="token" className="provider-banner">
          <span
            data-tip={carried.passed.length > 0 ? `Sent as written: ${carried.passed.join(", ")}` : undefined}
          >
            {carried.text}
          </span>
        </Banner>
      )}
      <div className="conversation scroll">
        <div className="chat-column">
          {turns.map(draw)}
          {request?.phase === "sending" && <SendingTurns text={request.text} />}
          {children}
          <div ref={end} className="conversation-end" />
        </div>
      </div>
    </>
  );
}
