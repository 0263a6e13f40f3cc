// What a placeholder in an answer stands for.

import type { EntityView } from "../bridge/records";
import { baseOf } from "../lib/placeholders";

export interface Chip {
  token: string;
  /** The text shown to the user. */
  real: string;
  state: "known" | "unlisted" | "invented" | "unresolved";
}

/** The real text of each token of a workspace, name forms ("PERSON_1.first") included. */
export type KnownTokens = ReadonlyMap<string, string>;

export function knownTokens(entries: EntityView[] = []): KnownTokens {
  const known = new Map<string, string>();
  for (const { token, canonical_value, variants = {} } of entries) {
    known.set(token, canonical_value);
    for (const [form, text] of Object.entries(variants)) known.set(`${token}.${form}`, text);
  }
  return known;
}

export interface ChipSources {
  /** What the core restored in this answer. It wins over today's dictionary. */
  restorations?: Record<string, string>;
  known: KnownTokens;
  unknownTokens?: string[];
}

/** `titled` is for a placeholder after a word such as "Dr", which reads best as the surname. */
export function resolveChip(token: string, titled: boolean, sources: ChipSources): Chip {
  const lookUp = (key: string) => sources.restorations?.[key] ?? sources.known.get(key);
  const isForm = token !== baseOf(token);
  const isUnknown = sources.unknownTokens?.includes(token);
  const surname = titled && !isForm ? lookUp(`${token}.last`) : undefined;
  const real = surname ?? lookUp(token) ?? lookUp(baseOf(token));
  if (real === undefined) return { token, real: `[${token}]`, state: isUnknown ? "invented" : "unresolved" };
  return { token, real, state: isForm && isUnknown ? "unlisted" : "known" };
}
