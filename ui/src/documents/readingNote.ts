import type { StoredDocument } from "../bridge/records";

function aboutPages(pages: number[], one: string, many: string): string {
  return pages.length === 1 ? `Page ${pages[0]} ${one}` : `Pages ${pages.join(", ")} ${many}`;
}

function whatWasScanned(scanned: number[], pageCount: number | undefined): string {
  if (!pageCount && scanned.length === 1) return "It was read from a scanned image";
  if (!pageCount || scanned.length === pageCount) return "Every page was read from a scanned image";
  return `${aboutPages(scanned, "was", "were")} read from scanned images`;
}

/** What the user should know of a document that was just added; undefined when it holds no scan. */
export function readingNote(document: StoredDocument): string | undefined {
  const { name, pages, ocr_pages: scanned = [], unread_pages: unread = [] } = document;
  const sentences = [
    scanned.length > 0 &&
      `${whatWasScanned(scanned, pages)}. Reading a scan can misspell a name, and a misspelled name may not be recognised, so check the passages before you send them.`,
    unread.length > 0 &&
      `${aboutPages(unread, "is a scan", "are scans")} and could not be read: reading scans needs Tesseract (sudo apt install tesseract-ocr).`,
  ].filter(Boolean);
  return sentences.length > 0 ? `${name}: ${sentences.join(" ")}` : undefined;
}
