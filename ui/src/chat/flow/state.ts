// What the chat knows, and what follows from it.

import type {
  AuditSummary,
  DocumentRef,
  Excerpt,
  Message,
  Replacement,
  StoredDocument,
} from "../../bridge/records";
import { keptOf } from "../../review/summary";

export interface Attachment {
  key: string;
  name: string;
  status: "reading" | "ready" | "failed";
  documentId?: string;
  whole?: boolean;
  scanNote?: string;
  error?: string;
}

/** A message, and what is known of it beyond its text. */
export interface Turn {
  message: Message;
  /** Of a question. */
  replacements?: Replacement[];
  /** Of a question sent since the conversation was opened. */
  newEntries?: number;
  /** Of such a question and of its answer: the passages that went with the question. */
  excerpts?: Excerpt[];
  /** Of an answer, as is all below: the documents it may cite. */
  documents?: DocumentRef[];
  restorations?: Record<string, string>;
  unknownTokens?: string[];
  stopped?: boolean;
  failed?: string;
}

export interface Question {
  conversation_id: string;
  text: string;
  document_ids: string[];
  whole_document_ids: string[];
}

export interface Review {
  phase: "review";
  question: Question;
  excerpts: Excerpt[];
  /** The keys of the cards that the user took out. */
  removed: string[];
  /** Whether the excerpts are known to show what would leave now. */
  preview: "current" | "reading" | "failed";
  failure?: string;
}

export interface Sending {
  phase: "sending";
  conversationId: string;
  text: string;
}

export interface Streaming {
  phase: "streaming";
  conversationId: string;
  messageId: string;
  real: string;
  sent: string;
  stopping?: boolean;
}

/**
 * idle → checking → (review) → sending → streaming → idle. Up to the review nothing has left, and
 * the question belongs to the open conversation; after it the request runs on wherever the user goes.
 */
export type Step = { phase: "idle" } | { phase: "checking" } | Review | Sending | Streaming;

export const IDLE: Step = { phase: "idle" };

export interface ChatState {
  workspaceId?: string;
  /** Undefined for a new chat. */
  conversationId?: string;
  /** The conversation is still being read. */
  opening: boolean;
  turns: Turn[];
  audit: AuditSummary[];
  draft: string;
  attachments: Attachment[];
  /** A chosen file that the workspace holds already, until the user says what to do with it. */
  storedCopy?: { path: string; stored: StoredDocument };
  step: Step;
  error?: string;
}

export const NEW_CHAT: ChatState = {
  opening: false,
  turns: [],
  audit: [],
  draft: "",
  attachments: [],
  step: IDLE,
};

/** The one guard of the send button, the review's button and the Enter key. */
export function canSend({ step, draft, attachments, opening }: ChatState): boolean {
  if (step.phase === "review") return step.preview === "current" && keptOf(step).length > 0;
  const isReading = attachments.some(({ status }) => status === "reading");
  return step.phase === "idle" && !opening && !isReading && draft.trim() !== "";
}

/** The draft and its attachments are being checked or reviewed, and may not change. */
export function isHeld({ step }: ChatState): boolean {
  return step.phase === "checking" || step.phase === "review";
}

/** The request that is under way, if it belongs to the open conversation. */
export function requestHere({ step, conversationId }: ChatState): Sending | Streaming | undefined {
  return "conversationId" in step && step.conversationId === conversationId ? step : undefined;
}

/**
 * The turns to draw. An answer without text is drawn once it has ended, as its request's entry
 * records, so that what ended it is told wherever and whenever the conversation is opened.
 */
export function shownTurns({ turns, step, audit }: ChatState): Turn[] {
  const streamingId = step.phase === "streaming" && step.messageId;
  const ended = new Set(audit.filter(({ outcome }) => outcome).map(({ message_id }) => message_id));
  return turns.filter(
    ({ message, failed }) =>
      message.content_real || failed || message.id === streamingId || ended.has(message.id),
  );
}
