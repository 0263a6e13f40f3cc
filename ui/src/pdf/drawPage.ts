import type { PDFPageProxy } from "pdfjs-dist";
import { loadLibrary } from "./library";

/** A poster at the highest zoom would otherwise ask for gigabytes. */
const MOST_CANVAS_PIXELS = 2 ** 25;

export interface Drawing {
  canvas: HTMLCanvasElement;
  /** The invisible, selectable text that lies over the canvas. */
  textLayer: HTMLElement;
  /** One for each text item of the page, by its number. Those of empty items are not in the layer. */
  itemElements: HTMLElement[];
}

/** Draws off screen. When `signal` aborts, work in progress is cancelled and the promise rejects. */
export async function drawPage(page: PDFPageProxy, scale: number, signal: AbortSignal): Promise<Drawing> {
  const { TextLayer } = await loadLibrary();
  signal.throwIfAborted();

  const viewport = page.getViewport({ scale });
  const density = Math.min(
    devicePixelRatio,
    Math.sqrt(MOST_CANVAS_PIXELS / (viewport.width * viewport.height)),
  );
  const canvas = document.createElement("canvas");
  canvas.width = Math.floor(viewport.width * density);
  canvas.height = Math.floor(viewport.height * density);
  const painting = page.render({ canvas, viewport: page.getViewport({ scale: scale * density }) });

  const textLayer = document.createElement("div");
  textLayer.className = "textLayer";
  const text = new TextLayer({ textContentSource: page.streamTextContent(), container: textLayer, viewport });

  const cancel = () => {
    painting.cancel();
    text.cancel();
  };
  signal.addEventListener("abort", cancel);
  try {
    await Promise.all([painting.promise, text.render()]);
    signal.throwIfAborted();
  } catch (failure) {
    canvas.width = canvas.height = 0;
    throw failure;
  } finally {
    signal.removeEventListener("abort", cancel);
    // The library would keep the page's decoded pictures for as long as the document is open.
    page.cleanup();
  }
  return { canvas, textLayer, itemElements: text.textDivs };
}
