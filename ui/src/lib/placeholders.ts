// Placeholders such as "[PERSON_1.first]", and the kinds of thing they stand for.

import { PLACEHOLDER_PATTERN } from "../bridge/generated/placeholder";
import type { EntityType } from "../bridge/records";
import { cutAtMatches, type Piece } from "./marks";

/** The core's own pattern: group 1 is the entry's token, group 2 the name form when there is one. */
export const PLACEHOLDER = new RegExp(PLACEHOLDER_PATTERN, "g");

/** "PERSON_1.first" of "[PERSON_1.first]": what stands between the brackets. */
export function tokenOf(placeholder: RegExpExecArray): string {
  return placeholder[0].slice(1, -1);
}

/** Each placeholder of `text` is a piece marked with its token. */
export function cutAtPlaceholders(text: string): Piece<string>[] {
  return cutAtMatches(text, PLACEHOLDER).map((piece) => ({
    ...piece,
    mark: piece.mark && tokenOf(piece.mark),
  }));
}

/** "PERSON_1" of "PERSON_1.first". */
export function baseOf(token: string): string {
  return token.replace(/\..*/, "");
}

/** Each has a colour, given by the class "ty-" and its name. */
export type TypeClass = "person" | "org" | "place" | "date" | "contact" | "number" | "other";

const KINDS: Record<string, [TypeClass, string]> = {
  PERSON: ["person", "Person"],
  ORG: ["org", "Organisation"],
  LOCATION: ["place", "Place"],
  ADDR: ["place", "Address"],
  DATE: ["date", "Date"],
  EMAIL: ["contact", "Email"],
  PHONE: ["contact", "Phone"],
  URL: ["contact", "Web address"],
  ID: ["number", "Reference"],
  IBAN: ["number", "Bank account"],
  CARD: ["number", "Card"],
};

export function kindOfToken(token: string): { typeClass: TypeClass; label: string } {
  const [typeClass, label] = KINDS[token.replace(/_.*/, "")] ?? ["other", "Other"];
  return { typeClass, label };
}

const TYPE_LABELS: Record<EntityType, string> = {
  PERSON: "Person",
  ORG: "Organisation",
  LOCATION: "Location",
  ADDRESS: "Address",
  DATE: "Date",
  EMAIL: "Email",
  PHONE: "Phone",
  ID: "Identifier",
  IBAN: "Bank account",
  CARD: "Card number",
  URL: "Web address",
  CUSTOM: "Custom term",
  MISC: "Other",
};

export function typeLabel(type: EntityType): string {
  return TYPE_LABELS[type] ?? type;
}
