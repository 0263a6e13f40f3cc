import { failureInWords, isKnownFailure } from "../audit/wording";
import type { AuditSummary, Excerpt, Message } from "../bridge/records";
import { atPage, counted } from "../lib/text";

export function identities(count: number): string {
  return counted(count, "identity", "identities");
}

export function passagesFrom(passages: number, documents: number): string {
  return `${counted(passages, "passage")} from ${counted(documents, "document")}`;
}

export function madeUpNote(tokens: string[]): string {
  const list = tokens.map((token) => `[${token}]`).join(", ");
  return tokens.length === 1
    ? `${list} is not in your dictionary: the model made it up.`
    : `${list} are not in your dictionary: the model made them up.`;
}

// An answer that came to its end ("complete") has no note.
const ENDINGS: Partial<Record<NonNullable<Message["ending"]>, string>> = {
  cut_off: "The answer was cut off here: it reached the length that one answer may have.",
  unfinished: "The answer ends here: the provider stopped sending it before its end.",
  filtered: "The provider's content filter stopped the answer here.",
  refused: "The model declined to answer.",
};

/** Why an answer ended before the provider was done with it; nothing for one that came to its end. */
export function endingNote({ ending }: Message): string | undefined {
  return ending && ENDINGS[ending];
}

export const STOPPED_BEFORE_IT_BEGAN = "The answer was stopped before it began.";

/**
 * Why a request got no answer, in the words of its audit entry's status. The error's own message
 * stands in only for an error the log has no words for.
 */
export function failedAnswer(code: string | undefined, message?: string): string {
  if (message && !(code && isKnownFailure(code))) return message;
  return code ? `Failed: ${failureInWords(code)}.` : "Failed.";
}

/** Why an answer without text has none, as its request's entry recorded it; nothing while it is under way. */
export function whyNoAnswer(entry: AuditSummary | undefined): string | undefined {
  if (entry?.outcome === "failed") return failedAnswer(entry.outcome_reason);
  if (entry?.outcome === "stopped") return STOPPED_BEFORE_IT_BEGAN;
  return undefined;
}

/** The label under which the provider saw each excerpt. */
export function labelsAsSent(excerpts: Excerpt[]): string[] {
  const documents = [...new Set(excerpts.map(({ document_id }) => document_id))];
  let passages = 0;
  return excerpts.map(({ document_id, whole, page }) => {
    const number = documents.indexOf(document_id) + 1;
    return atPage(whole ? `Document ${number}, in full` : `Passage ${++passages}, document ${number}`, page);
  });
}

/**
 * What a conversation's requests carried. Only the terms the user chose not to replace are known to
 * have passed through; a term that detection missed cannot be counted, so the banner says so.
 */
export function carriedNote(entries: AuditSummary[]): { text: string; passed: string[] } {
  const replaced = entries.reduce((sum, entry) => sum + entry.replaced_total, 0);
  const passed = [...new Set(entries.flatMap((entry) => entry.passed_clear ?? []))];
  const through = passed.length > 0 ? `, ${passed.length} passed through as you chose` : "";
  return {
    text:
      `This is exactly what leaves your computer. ${identities(replaced)} replaced${through}. ` +
      "Detection can miss a term: anything not marked went as written.",
    passed,
  };
}
