import type { NameImpact, Removed, StoredDocument } from "../bridge/records";
import { counted } from "../lib/text";

const KB = 1024;
const MB = KB * KB;

function sizeOf(bytes: number): string {
  if (bytes >= MB) return `${(bytes / MB).toFixed(1)} MB`;
  return bytes >= KB ? `${Math.round(bytes / KB)} KB` : `${bytes} bytes`;
}

/** "3 pages, 12 KB, indexed, 4 identities found". */
export function describeDocument({ pages, size, indexed_at, identities_found }: StoredDocument): string {
  return [
    pages && counted(pages, "page"),
    sizeOf(size),
    indexed_at ? "indexed" : "indexing",
    counted(identities_found, "identity found", "identities found"),
  ]
    .filter(Boolean)
    .join(", ");
}

/** A sentence about so many names; none about no names. */
function names(count: number, one: string, many = one): string {
  return count > 0 ? counted(count, `name ${one}`, `names ${many}`) : "";
}

function sentences(...parts: string[]): string {
  return parts.filter(Boolean).join(" ");
}

export function rereadMessage(documents: StoredDocument[], removed: number, kept: number): string {
  const what = documents.length === 1 ? documents[0]?.name : `${documents.length} documents`;
  const changes = sentences(
    names(removed, "no longer found and erased from the dictionary."),
    names(
      kept,
      "no longer found but kept, because a chat or another document uses it.",
      "no longer found but kept, because a chat or another document uses them.",
    ),
  );
  return `Read ${what} again with the current detection. ${changes || "The dictionary did not change."}`;
}

export function impactMessage({ only_here, in_other_documents, in_chats }: NameImpact): string {
  const erased = "only in this document and will be erased from the dictionary.";
  return sentences(
    names(only_here, `appears ${erased}`, `appear ${erased}`) || "No name appears only in this document.",
    names(
      in_other_documents,
      "stays because another document uses it.",
      "stay because another document uses them.",
    ),
    names(
      in_chats,
      "was sent in a chat and will stay, so that chat still shows it.",
      "were sent in a chat and will stay, so those chats still show them.",
    ),
  );
}

export function removedMessage(name: string, removed: Removed): string {
  return sentences(
    `Removed ${name}.`,
    names(removed.identities_removed, "erased from the dictionary."),
    names(removed.kept_for_documents, "kept for other documents."),
    names(removed.kept_for_chats, "kept for chats."),
  );
}
