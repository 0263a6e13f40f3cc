// Where in a document a citation leads.

import type { Excerpt } from "../bridge/records";
import type { Viewing } from "../pdf/PdfViewer";

/** `sent` are the passages of that document that went with the question. */
export function citedPlace(citedPage: number | undefined, sent: Excerpt[]): Omit<Viewing, "document"> {
  const page = citedPage ?? sent[0]?.page;
  const onPage = sent.find((excerpt) => excerpt.page === page);
  const sentPages = [...new Set(sent.flatMap((excerpt) => excerpt.page ?? []))];
  const note =
    citedPage !== undefined && !onPage && sentPages.length > 0
      ? `The answer cites page ${citedPage}, but the passages sent from this document were from ${sentPages.length === 1 ? "page" : "pages"} ${sentPages.join(", ")}.`
      : undefined;
  return { page, passage: (onPage ?? sent[0])?.text_real, note };
}
