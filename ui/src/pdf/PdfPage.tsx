import {
  type CSSProperties,
  memo,
  type ReactNode,
  type RefObject,
  useEffect,
  useEffectEvent,
  useRef,
  useState,
} from "react";
import { flushSync } from "react-dom";
import { ignore } from "../bridge/errors";
import { type Drawing, drawPage } from "./drawPage";
import { type OpenPdf, sizeOf } from "./library";
import "./PdfPage.css";

const DRAW_AHEAD = "800px 0px";

interface PdfPageProps {
  pdf: OpenPdf;
  /** From 1. */
  number: number;
  scale: number;
  /** After each drawing, once it is on the page. */
  onDrawn?(drawing: Drawing): void;
  /** Laid over the page. */
  children?: ReactNode;
}

/**
 * One page, inside an element of the class "pdf-pages". It is drawn only while it is near the view,
 * so a document of any length takes the memory of a few pages. One that cannot be drawn stays blank.
 */
export const PdfPage = memo(function PdfPage({ pdf, number, scale, onDrawn, children }: PdfPageProps) {
  const element = useRef<HTMLDivElement>(null);
  const sheet = useRef<HTMLDivElement>(null);
  const [size, setSize] = useState(pdf.firstPage);
  const near = useIsNear(element);
  const announce = useEffectEvent((drawing: Drawing) => onDrawn?.(drawing));

  useEffect(() => {
    if (!near) return;
    const wanted = new AbortController();
    pdf
      .withPage(number, async (page) => {
        wanted.signal.throwIfAborted();
        keepingView(element.current, () => flushSync(() => setSize(sizeOf(page))));
        const drawing = await drawPage(page, scale, wanted.signal);
        fill(sheet.current, drawing.canvas, drawing.textLayer);
        announce(drawing);
      })
      .catch(ignore);
    return () => wanted.abort();
  }, [pdf, number, scale, near]);

  // Apart from the above, so that on zooming the old drawing stays until the new one is ready.
  useEffect(() => {
    const drawnOn = sheet.current;
    if (near) return () => fill(drawnOn);
  }, [near]);

  const style = { width: size.width * scale, height: size.height * scale, "--total-scale-factor": scale };
  return (
    <div ref={element} className="pdfpage" data-page={number} style={style as CSSProperties}>
      <div ref={sheet} className="pdfpage-sheet" />
      {children}
    </div>
  );
});

function useIsNear(element: RefObject<HTMLElement | null>): boolean {
  const [near, setNear] = useState(false);
  useEffect(() => {
    if (!element.current) return;
    const observer = new IntersectionObserver((entries) => setNear(!!entries.at(-1)?.isIntersecting), {
      root: element.current.closest(".pdf-pages"),
      rootMargin: DRAW_AHEAD,
    });
    observer.observe(element.current);
    return () => observer.disconnect();
  }, [element]);
  return near;
}

function fill(sheet: HTMLElement | null, ...content: HTMLElement[]): void {
  // A canvas that is merely dropped keeps its pixels until some later garbage collection.
  const old = sheet?.querySelector("canvas");
  if (old) old.width = old.height = 0;
  sheet?.replaceChildren(...content);
}

/** A page above the view that turns out larger or smaller than was guessed must not move the view. */
function keepingView(page: HTMLElement | null, resize: () => void): void {
  const area = page?.closest(".pdf-pages");
  if (!page || !area) return;
  const heightBefore = page.offsetHeight;
  resize();
  const growth = page.offsetHeight - heightBefore;
  if (growth !== 0 && page.offsetTop < area.scrollTop) area.scrollTop += growth;
}
