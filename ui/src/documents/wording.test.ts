import { expect, test } from "vitest";
import type { StoredDocument } from "../bridge/records";
import { readingNote } from "./readingNote";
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

test.each<[Partial<StoredDocument>, string | undefined]>([
  [{ pages: 3 }, undefined],
  [{ ocr_pages: [1] }, "scan.png: It was read from a scanned image. Reading a scan can misspell"],
  [{ pages: 2, ocr_pages: [1, 2] }, "scan.png: Every page was read from a scanned image."],
  [{ pages: 10, ocr_pages: [2, 5] }, "scan.png: Pages 2, 5 were read from scanned images."],
  [
    { pages: 4, unread_pages: [3] },
    "scan.png: Page 3 is a scan and could not be read: reading scans needs Tesseract (sudo apt install tesseract-ocr).",
  ],
])("the note on a document just read: %j", (document, note) => {
  const read = readingNote({ name: "scan.png", ...document } as StoredDocument);
  if (note === undefined) expect(read).toBeUndefined();
  else expect(read).toContain(note);
});
