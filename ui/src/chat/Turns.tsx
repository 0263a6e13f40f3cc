// The messages of a conversation. A stored one draws again only when its own inputs change.

import { PencilLine } from "lucide-react";
import { memo, type ReactNode } from "react";
import type {
  AuditSummary,
  DocumentRef,
  Excerpt,
  FileType,
  Message,
  ProviderRecord,
} from "../bridge/records";
import { SaveButtons } from "../editor/SaveButtons";
import { titleOfText } from "../editor/title";
import { Button, Mark } from "../kit";
import { atPage } from "../lib/text";
import { fileBlocksOf, hasTable } from "../message/fileBlocks";
import { AnswerBody, QuestionBody, StreamingBody } from "../message/MessageBody";
import type { KnownTokens } from "../message/resolve";
import { AuditDetails } from "./AuditDetails";
import type { Turn } from "./flow/state";
import type { TurnActions } from "./useTurnActions";
import { WholeRequest } from "./WholeRequest";
import { endingNote, identities, labelsAsSent, madeUpNote, passagesFrom, whyNoAnswer } from "./wording";
import "./turns.css";

interface TurnProps {
  turn: Turn;
  known: KnownTokens;
  providerView: boolean;
  actions: TurnActions;
}

function Bubble({ from, children }: { from: "me" | "ai"; children: ReactNode }) {
  return (
    <article className={`msg ${from}`}>
      <div className="avatar">{from === "me" ? "You" : <Mark size={26} />}</div>
      {children}
    </article>
  );
}

type QuestionTurnProps = TurnProps & {
  /** The entry of its answer, which holds the request as it was sent. */
  sentWith?: AuditSummary;
};

export const QuestionTurn = memo(({ turn, known, providerView, actions, sentWith }: QuestionTurnProps) => {
  const { message, replacements, newEntries, excerpts } = turn;
  const body = <QuestionBody {...{ message, replacements, known, providerView }} />;
  return (
    <Bubble from="me">
      <div className="question">
        {providerView && sentWith ? (
          <WholeRequest entry={sentWith} known={known}>
            {body}
          </WholeRequest>
        ) : (
          body
        )}
      </div>
      {newEntries !== undefined && (
        <p className="note">
          {identities(replacedIn(turn))} replaced{newEntries > 0 && `, ${newEntries} new`}
        </p>
      )}
      {excerpts && excerpts.length > 0 && (
        <SentPassages excerpts={excerpts} providerView={providerView} onShow={actions.showPassage} />
      )}
    </Bubble>
  );
});

/** In the question and in the passages that went with it. */
function replacedIn({ replacements = [], excerpts = [] }: Turn): number {
  return excerpts.reduce((sum, excerpt) => sum + (excerpt.replacements?.length ?? 0), replacements.length);
}

function SentPassages(props: { excerpts: Excerpt[]; providerView: boolean; onShow(excerpt: Excerpt): void }) {
  const { excerpts, providerView, onShow } = props;
  const labels = providerView
    ? labelsAsSent(excerpts)
    : excerpts.map((one) => atPage(one.document_name, one.page));
  const documents = new Set(excerpts.map(({ document_id }) => document_id));
  return (
    <details className="sent-passages">
      <summary>Sent with {passagesFrom(excerpts.length, documents.size)}</summary>
      {excerpts.map((excerpt, index) => (
        <button
          key={excerpt.chunk_id}
          type="button"
          data-tip="Show it where it is in the document"
          onClick={() => onShow(excerpt)}
        >
          <b>{labels[index]}</b>
          {providerView ? excerpt.text_sent : excerpt.text_real}
        </button>
      ))}
    </details>
  );
}

type AnswerTurnProps = TurnProps & { entry: AuditSummary | undefined; providers: ProviderRecord[] };

export const AnswerTurn = memo(
  ({ turn, known, providerView, actions, entry, providers }: AnswerTurnProps) => {
    const { message, documents, restorations, unknownTokens = [], excerpts = [] } = turn;
    const hasText = message.content_real !== "";
    const ending = endingNote(message);
    return (
      <Bubble from="ai">
        {hasText ? (
          <AnswerBody
            {...{ message, documents, restorations, unknownTokens, known, providerView }}
            onOpenDocument={(cited, page) => actions.openCited(cited, page, excerpts)}
          />
        ) : (
          <p className="warning">
            No answer. {turn.failed ?? whyNoAnswer(entry) ?? ending} This question will not be sent again with
            your next message.
          </p>
        )}
        {hasText && ending && <p className="note">{ending}</p>}
        {unknownTokens.length > 0 && <p className="made-up warning">{madeUpNote(unknownTokens)}</p>}
        {hasText && (
          <AnswerActions
            answer={message}
            cited={documents}
            onEdit={() => actions.openInEditor(message, documents)}
          />
        )}
        <AuditDetails entry={entry} providers={providers} />
        {hasText && (turn.stopped || entry?.outcome === "stopped") && (
          <p className="note">
            Stopped before the end. What arrived is kept and goes with your next message.
          </p>
        )}
      </Bubble>
    );
  },
);

interface AnswerActionsProps {
  answer: Message;
  cited: DocumentRef[] | undefined;
  onEdit(): void;
}

function AnswerActions({ answer: { content_real: text }, cited, onEdit }: AnswerActionsProps) {
  const formats: FileType[] = hasTable(text) ? ["docx", "xlsx", "pdf"] : ["docx", "pdf"];
  return (
    <div className="answer-actions cluster">
      <Button small variant="quiet" icon={PencilLine} onClick={onEdit}>
        Open in editor
      </Button>
      {fileBlocksOf(text).length === 0 && (
        <SaveButtons formats={formats} title={titleOfText(text)} markdown={text} cited={cited} />
      )}
    </div>
  );
}

export function StreamingTurn({ text }: { text: string }) {
  return (
    <Bubble from="ai">
      {text ? (
        <>
          <StreamingBody text={text} />
          <p className="note">Writing…</p>
        </>
      ) : (
        <p className="thinking" role="status">
          Thinking
          <span />
          <span />
          <span />
        </p>
      )}
    </Bubble>
  );
}

/** A question on its way, and the place of its answer. */
export function SendingTurns({ text }: { text: string }) {
  return (
    <>
      <Bubble from="me">
        <div className="question">{text.trim()}</div>
        <p className="note">Replacing names…</p>
      </Bubble>
      <StreamingTurn text="" />
    </>
  );
}
