// What a row says of an entry, and what an edit of it sends.

import type { EntityView, NameParts } from "../bridge/records";
import { counted, withoutRepeats } from "../lib/text";

export function otherNames({ canonical_value, aliases, forms = [] }: EntityView): string[] {
  return withoutRepeats([canonical_value, ...aliases, ...forms]).slice(1);
}

export function usageOf({ used_in }: EntityView): string {
  if (!used_in) return "";
  const { chats, docs } = used_in;
  return (
    [chats && counted(chats, "chat"), docs && counted(docs, "doc")].filter(Boolean).join(", ") ||
    "not sent yet"
  );
}

export interface Edit {
  entry: EntityView;
  value: string;
  description: string;
  /** Undefined until a part is changed. */
  name?: NameParts;
}

export function startEdit(entry: EntityView): Edit {
  return { entry, value: entry.canonical_value, description: entry.description ?? "" };
}

export function namePartsOf({ entry, name }: Edit): NameParts {
  const { title, first, middle, last, suffix } = name ?? entry.name ?? {};
  return { title, first, middle, last, suffix };
}

/** Null for what was left alone: sending the value again would have the core guess the name's parts anew. */
export function changesOf({ entry, value, description, name }: Edit) {
  return {
    canonical_value: value === entry.canonical_value ? null : value,
    aliases: null,
    description: description === (entry.description ?? "") ? null : description,
    name: name ?? null,
  };
}
