import { ArrowLeft, ChevronDown, ChevronUp, ExternalLink, MessageSquare, Minus, Plus } from "lucide-react";
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import { core } from "../bridge/commands";
import type { StoredDocument } from "../bridge/records";
import { Banner, Button, IconButton } from "../kit";
import { useFocusReturn } from "../lib/focus";
import { useAction } from "../lib/useAction";
import { useReply } from "../lib/useReply";
import type { Drawing } from "./drawPage";
import { PdfPage } from "./PdfPage";
import { findTarget, showRanges, type Target } from "./target";
import { usePagesArea } from "./usePagesArea";
import { usePdf } from "./usePdf";
import { fitScale, zoomedIn, zoomedOut } from "./zoom";
import "../documents/bar.css";
import "./PdfViewer.css";

/** A place in a PDF. */
export interface Viewing {
  document: StoredDocument;
  page?: number;
  passage?: string;
  /** Shown under the name when there is no passage. */
  note?: string;
}

interface PdfViewerProps extends Viewing {
  backTo?: string;
  onClose(): void;
  onAsk?(document: StoredDocument): void;
}

/** Covers the nearest positioned ancestor. Another place starts it afresh. */
export function PdfViewer(props: PdfViewerProps) {
  return <Viewer key={`${props.document.id} ${props.page} ${props.passage}`} {...props} />;
}

function Viewer({ document, page, passage, note, backTo = "the results", onClose, onAsk }: PdfViewerProps) {
  const { workspace_id, id, name } = document;
  const { pdf, error } = usePdf(workspace_id, id);
  const { value: target } = useReply(
    useCallback(() => pdf && findTarget(pdf, page, passage), [pdf, page, passage]),
  );
  const opening = useAction();
  useFocusReturn();
  useEscape(onClose);

  const area = usePagesArea();
  const [zoom, setZoom] = useState<number>();
  const fit = pdf && area.width ? fitScale(area.width, pdf.firstPage.width, 0.5, 1.5) : undefined;
  const scale = zoom ?? fit ?? 1;
  const ready = pdf && target && fit !== undefined;
  const count = ready ? pdf.document.numPages : 0;
  const current = area.page ?? target?.page ?? 1;

  const firstShown = ready && target.page;
  useLayoutEffect(() => {
    if (firstShown) area.goTo(firstShown, "instant");
  }, [firstShown, area.goTo]);
  // biome-ignore lint/correctness/useExhaustiveDependencies: the scale is what moves the pages
  useLayoutEffect(area.restorePlace, [scale]);

  const revealed = useRef(false);
  const mark = useCallback(
    ({ itemElements }: Drawing) => {
      const hit = showRanges(itemElements, target?.ranges ?? []);
      if (!hit || revealed.current) return;
      revealed.current = true;
      area.reveal(hit);
    },
    [target, area.reveal],
  );

  const subtitle = (target && passage && matchLine(target)) || note;
  return (
    <section className="pdf-viewer" aria-label={name}>
      <header className="document-bar">
        <Button small variant="quiet" icon={ArrowLeft} aria-label={`Back to ${backTo}`} onClick={onClose}>
          Back
        </Button>
        <div className="document-title">
          <b className="cut" data-tip={name}>
            {name}
          </b>
          {subtitle && <span className="note">{subtitle}</span>}
        </div>
        {!error && (
          <div className="pdf-tools">
            <IconButton
              small
              icon={ChevronUp}
              label="Previous page"
              disabled={!ready || current <= 1}
              onClick={() => area.goTo(current - 1, "smooth")}
            />
            <span className="pdf-place">{ready ? `Page ${current} of ${count}` : "Opening…"}</span>
            <IconButton
              small
              icon={ChevronDown}
              label="Next page"
              disabled={current >= count}
              onClick={() => area.goTo(current + 1, "smooth")}
            />
            <hr />
            <IconButton small icon={Minus} label="Zoom out" onClick={() => setZoom(zoomedOut(scale))} />
            <Button
              small
              variant="quiet"
              className="pdf-zoom"
              data-tip="Fit to width"
              onClick={() => setZoom(undefined)}
            >
              {Math.round(scale * 100)}%
            </Button>
            <IconButton small icon={Plus} label="Zoom in" onClick={() => setZoom(zoomedIn(scale))} />
          </div>
        )}
        {onAsk && (
          <Button small icon={MessageSquare} onClick={() => onAsk(document)}>
            Ask in chat
          </Button>
        )}
        {document.source_path && (
          <IconButton
            small
            icon={ExternalLink}
            label={`Open ${name} in its own app`}
            data-tip="Open in its own app"
            onClick={() => opening.run(() => core.documentOpen({ workspace_id, id, reveal: false }))}
          />
        )}
      </header>
      <Banner tone="error">{opening.error ?? error}</Banner>
      <div ref={area.ref} className="pdf-pages" tabIndex={-1} onScroll={area.onScroll}>
        {ready &&
          Array.from({ length: count }, (_, index) => index + 1).map((number) => (
            <PdfPage
              key={number}
              pdf={pdf}
              number={number}
              scale={scale}
              onDrawn={number === target.page ? mark : undefined}
            />
          ))}
      </div>
    </section>
  );
}

function matchLine({ page, ranges }: Target): string {
  return ranges.length > 0
    ? `Passage marked on page ${page}`
    : `Page ${page}. The passage could not be matched in this PDF's text, so it is not marked.`;
}

function useEscape(action: () => void): void {
  useEffect(() => {
    const listener = (event: KeyboardEvent) => event.key === "Escape" && action();
    window.addEventListener("keydown", listener);
    return () => window.removeEventListener("keydown", listener);
  }, [action]);
}
