import { useLayoutEffect, useRef, useState } from "react";
import { core } from "../../bridge/commands";
import { Button, Spinner } from "../../kit";
import { counted, fileName } from "../../lib/text";
import { PdfPage } from "../../pdf/PdfPage";
import { usePdf } from "../../pdf/usePdf";
import { fitScale } from "../../pdf/zoom";
import { RevisionFrame } from "../RevisionFrame";
import { type RedlineProps, useRevision } from "../useRevision";
import { extractPages } from "./extract";
import { PageMarks } from "./PageMarks";
import { numberItems, type PdfPlace, placeOf } from "./selection";

type Format = "docx" | "pdf";

const UNMEASURED_WIDTH = 760;

export function PdfRedline(props: RedlineProps) {
  const { document, opened, model } = props;
  const { pdf, error } = usePdf(document.workspace_id, document.document_id);
  const revision = useRevision<PdfPlace>({
    placeOf,
    overlap: (a, b) => a.page === b.page && a.from < b.to && a.to > b.from,
    suggest: ({ page, passage, before, after }, instruction) =>
      core.redlineSuggestPdf({ ...document, page, passage, before, after, instruction, ...model }),
  });

  // Measured once: the marks are kept in pixels of the pages as drawn.
  const area = useRef<HTMLElement>(null);
  const [width, setWidth] = useState(UNMEASURED_WIDTH);
  useLayoutEffect(() => setWidth(area.current?.offsetWidth || UNMEASURED_WIDTH), []);
  const scale = pdf ? fitScale(width, pdf.firstPage.width, 0.6, 2) : 1;

  const [lastFormat, setLastFormat] = useState<Format>();
  // Why the changes, as they stand, cannot be written into the PDF's own pages.
  const [refused, setRefused] = useState<{ changes: unknown; reason: string }>();
  const rebuildReason = refused?.changes === revision.changes ? refused.reason : undefined;
  async function save(format: Format, rebuild: boolean) {
    if (!pdf) return;
    setLastFormat(format);
    const edits = revision.kept.map(({ place: { start, end }, text }) => ({ start, end, text }));
    const pages = await extractPages(pdf);
    const { path, layout, reason } = await core.redlineRebuildPdf({
      ...document,
      version: opened.version,
      pages,
      edits,
      format,
      rebuild,
    });
    if (!path && reason) setRefused({ changes: revision.changes, reason });
    return (
      path &&
      `Saved to ${fileName(path)}${howSaved(format, layout, edits.length)}. The original is unchanged.`
    );
  }

  const saveButton = (format: Format, label: string, title: string, rebuild = format === "docx") => {
    const busy = revision.saving && lastFormat === format;
    return (
      <Button
        small
        variant={format === "pdf" && !rebuild ? "primary" : undefined}
        data-tip={title}
        disabled={revision.kept.length === 0 || revision.saving}
        busy={busy}
        onClick={() => revision.save(() => save(format, rebuild))}
      >
        {busy ? "Rebuilding…" : label}
      </Button>
    );
  };

  return (
    <RevisionFrame
      {...props}
      revision={revision}
      error={error}
      invitation="Highlight text on a page to change it."
      notice={
        rebuildReason &&
        !revision.savedMessage && (
          <div className="redline-rebuild banner banner-warning" role="status">
            <p>{rebuildReason}</p>
            <span className="cluster">
              {saveButton(
                "pdf",
                "Save rebuilt PDF…",
                "The document typeset anew as a PDF, with the changes in it",
                true,
              )}
              {saveButton(
                "docx",
                "Save as Word…",
                "The document rebuilt as Word, with the changes as tracked changes",
              )}
            </span>
          </div>
        )
      }
      formats="Word or PDF"
      saveButtons={
        <>
          {saveButton(
            "docx",
            "Save as Word…",
            "The document rebuilt as Word, with the changes as tracked changes",
          )}
          {saveButton("pdf", "Save as PDF…", "The PDF with the changes written into its own pages")}
        </>
      }
    >
      <section ref={area} className="pdf-pages" aria-label="The document" {...revision.areaListeners}>
        {!pdf && !error && (
          <p className="redline-opening note">
            <Spinner /> Opening…
          </p>
        )}
        {pdf &&
          Array.from({ length: pdf.document.numPages }, (_, index) => index + 1).map((number) => {
            const changes = revision.changes.filter(({ place }) => place.page === number);
            return (
              <PdfPage key={number} pdf={pdf} number={number} scale={scale} onDrawn={numberItems}>
                {changes.length > 0 && (
                  <PageMarks
                    changes={changes}
                    pageWidth={pdf.firstPage.width * scale}
                    {...revision.decisions}
                  />
                )}
              </PdfPage>
            );
          })}
      </section>
    </RevisionFrame>
  );
}

function howSaved(format: Format, layout: string | undefined, count: number): string {
  const changes = counted(count, "change");
  if (format === "docx") return `, rebuilt as Word with ${changes} as tracked changes`;
  if (layout === "kept") return ` with ${changes} in the original layout`;
  return `, rebuilt with ${changes} in it: ${count === 1 ? "it" : "they"} did not fit the original layout`;
}
