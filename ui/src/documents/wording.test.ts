import { expect, test } from "vitest";
import type { StoredDocument } from "../bridge/records";
import { describeDocument, impactMessage } from "./wording";

test.each<[Partial<StoredDocument>, string]>([
  [
    { size: 1_048_576, pages: 1, indexed_at: "x", identities_found: 1 },
    "1 page, 1.0 MB, indexed, 1 identity found",
  ],
  [{ size: 1536, pages: 2, identities_found: 0 }, "2 pages, 2 KB, indexing, 0 identities found"],
  [{ size: 1023, identities_found: 2 }, "1023 bytes, indexing, 2 identities found"],
])("a document's line: %j", (document, line) => {
  expect(describeDocument(document as StoredDocument)).toBe(line);
});

test("a removal speaks only of the names that there are", () => {
  expect(impactMessage({ only_here: 0, in_other_documents: 0, in_chats: 1 })).toBe(
    "No name appears only in this document. 1 name was sent in a chat and will stay, so that chat still shows it.",
  );
});
