// Finding entries by what they hold, and by their type.

import { TOKEN_PATTERN } from "../bridge/generated/placeholder";
import type { EntityType, EntityView } from "../bridge/records";
import type { Piece } from "../lib/marks";
import { typeLabel } from "../lib/placeholders";

/** As in "person_1", which must not find "person_12". */
const TOKEN_LIKE = new RegExp(`^(?:${TOKEN_PATTERN})$`, "i");

function normalise(text: string): string {
  return text.normalize("NFKD").replace(/\p{M}/gu, "").toLowerCase();
}

export function searchTerms(search: string): string[] {
  return normalise(search)
    .split(/[\s[\]]+/)
    .filter(Boolean);
}

/** Normalising a large dictionary at each key stroke would be felt. */
const searchedTexts = new WeakMap<EntityView, string>();

function searchedText(entry: EntityView): string {
  let text = searchedTexts.get(entry);
  if (text === undefined) {
    const { canonical_value, aliases, forms = [], name, type, description, hint, token } = entry;
    const parts = [name?.title, name?.first, name?.middle, name?.last, name?.suffix];
    text = normalise(
      [canonical_value, ...aliases, ...forms, ...parts, type, typeLabel(type), description, hint, token].join(
        "\n",
      ),
    );
    searchedTexts.set(entry, text);
  }
  return text;
}

export function matches(entry: EntityView, terms: string[]): boolean {
  return terms.every((term) =>
    TOKEN_LIKE.test(term)
      ? `${entry.token.toLowerCase()}.`.startsWith(`${term}.`)
      : searchedText(entry).includes(term),
  );
}

/** Nothing is marked when normalising changes the value's length, since places no longer agree. */
export function markTerms(value: string, terms: string[]): Piece<boolean>[] {
  const normalised = normalise(value);
  const marked = new Array<boolean>(value.length).fill(false);
  for (const term of normalised.length === value.length ? terms : []) {
    if (TOKEN_LIKE.test(term)) continue;
    for (let at = normalised.indexOf(term); at >= 0; at = normalised.indexOf(term, at + 1)) {
      marked.fill(true, at, at + term.length);
    }
  }
  const pieces: Piece<boolean>[] = [];
  marked.forEach((mark, at) => {
    const last = pieces.at(-1);
    if (last?.mark === mark) last.text += value.charAt(at);
    else pieces.push({ text: value.charAt(at), mark, at });
  });
  return pieces;
}

/** The commonest first. */
export function typeCounts(entries: EntityView[]): [EntityType, number][] {
  const counts = new Map<EntityType, number>();
  for (const { type } of entries) counts.set(type, (counts.get(type) ?? 0) + 1);
  return [...counts].sort(([a, ofA], [b, ofB]) => ofB - ofA || (typeLabel(a) < typeLabel(b) ? -1 : 1));
}
