// What a review says about its excerpts.

import type { Excerpt } from "../bridge/records";
import { cutAtSpans } from "../lib/marks";
import { baseOf, kindOfToken, type TypeClass } from "../lib/placeholders";
import { counted, listed, wordCount } from "../lib/text";

/** What is kept or removed as one: a whole document with all its parts, or a passage. */
export interface ReviewCard {
  key: string;
  parts: [Excerpt, ...Excerpt[]];
}

function cardKey({ whole, document_id, chunk_id }: Excerpt): string {
  return whole ? `whole:${document_id}` : chunk_id;
}

/** The cards that were not removed, whole documents first. */
export function keptOf({ excerpts, removed }: { excerpts: Excerpt[]; removed: string[] }): ReviewCard[] {
  const cards = new Map<string, ReviewCard>();
  for (const excerpt of excerpts.toSorted((a, b) => Number(b.whole) - Number(a.whole))) {
    const key = cardKey(excerpt);
    const card = cards.get(key);
    if (card) card.parts.push(excerpt);
    else if (!removed.includes(key)) cards.set(key, { key, parts: [excerpt] });
  }
  return [...cards.values()];
}

export function idsOf(cards: ReviewCard[]) {
  const firsts = cards.map(({ parts }) => parts[0]);
  return {
    chunk_ids: firsts.filter(({ whole }) => !whole).map(({ chunk_id }) => chunk_id),
    whole_document_ids: firsts.filter(({ whole }) => whole).map(({ document_id }) => document_id),
  };
}

/** Equal for two previews that offer the same passages in the same order. */
export function passagesKey(excerpts: Excerpt[]): string {
  return excerpts.map(({ chunk_id }) => chunk_id).join();
}

/** "1 whole document and 2 passages"; empty when nothing is kept. */
export function amountOf(cards: ReviewCard[]): string {
  const { chunk_ids: passages, whole_document_ids: documents } = idsOf(cards);
  return listed([
    ...(documents.length > 0 ? [counted(documents.length, "whole document")] : []),
    ...(passages.length > 0 ? [counted(passages.length, "passage")] : []),
  ]);
}

export interface ReplacedValue {
  entityId: string;
  token: string;
  spellings: [string, ...string[]];
}

export function replacedValues(excerpts: Excerpt[]): ReplacedValue[] {
  const values = new Map<string, ReplacedValue>();
  for (const { text, mark } of excerpts.flatMap((one) => cutAtSpans(one.text_real, one.replacements))) {
    if (!mark) continue;
    const value = values.get(mark.entity_id);
    if (!value)
      values.set(mark.entity_id, { entityId: mark.entity_id, token: baseOf(mark.token), spellings: [text] });
    else if (!value.spellings.includes(text)) value.spellings.push(text);
  }
  return [...values.values()];
}

const NOUNS: Record<TypeClass, [one: string, many?: string]> = {
  person: ["person", "people"],
  org: ["organisation"],
  place: ["place"],
  date: ["date"],
  contact: ["contact detail"],
  number: ["reference"],
  other: ["other value"],
};

/** "2 people, 1 place and 1 date"; empty when nothing is replaced. */
export function replacedCount(excerpts: Excerpt[]): string {
  const counts = new Map<TypeClass, number>();
  for (const { token } of replacedValues(excerpts)) {
    const { typeClass } = kindOfToken(token);
    counts.set(typeClass, (counts.get(typeClass) ?? 0) + 1);
  }
  return listed([...counts].map(([typeClass, count]) => counted(count, ...NOUNS[typeClass])));
}

/** "12 pages, about 4,500 words". */
export function sizeOf(parts: Excerpt[]): string {
  const pages = new Set(parts.flatMap(({ page }) => page ?? [])).size;
  const words = parts.reduce((sum, part) => sum + wordCount(part.text_real), 0);
  const length = words < 1000 ? words : `about ${(Math.round(words / 100) * 100).toLocaleString("en-GB")}`;
  return `${pages > 0 ? `${counted(pages, "page")}, ` : ""}${length} words`;
}

/** “A”, “B” and “C”. */
export function quoted(values: string[]): string {
  const marked = values.map((value) => `“${value}”`);
  return marked.length > 1 ? `${marked.slice(0, -1).join(", ")} and ${marked.at(-1)}` : (marked[0] ?? "");
}
