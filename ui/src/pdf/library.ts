// The PDF library, fetched when the first PDF is opened. Other modules import only its types.

import type { PDFDocumentProxy, PDFPageProxy } from "pdfjs-dist";
import type { TextItem } from "pdfjs-dist/types/src/display/api";
import { ignore } from "../bridge/errors";
import type { AppError } from "../bridge/records";

type Library = typeof import("pdfjs-dist");

const PROTECTED: AppError = {
  code: "pdf.protected",
  message: "This PDF is protected by a password, so it cannot be shown here.",
};
const UNREADABLE: AppError = {
  code: "pdf.unreadable",
  message: "This PDF cannot be shown. The file may be damaged.",
};

const PAGES_BETWEEN_TIDYING = 40;

let loading: Promise<Library> | undefined;

export function loadLibrary(): Promise<Library> {
  // The "legacy" build brings along the newest JavaScript built-ins, which WebKitGTK lacks.
  loading ??= Promise.all([
    import("pdfjs-dist/legacy/build/pdf.mjs"),
    import("pdfjs-dist/legacy/build/pdf.worker.min.mjs?url"),
  ]).then(([library, worker]) => {
    library.GlobalWorkerOptions.workerSrc = worker.default;
    return library;
  });
  return loading;
}

/** In points, which at scale 1 are CSS pixels. */
export interface PageSize {
  width: number;
  height: number;
}

export interface OpenPdf {
  document: PDFDocumentProxy;
  /** Stands in for the size of every page that was not drawn yet. */
  firstPage: PageSize;
  /** Between such pieces of work, and never during one, the library may be told to forget its fonts and pictures. */
  withPage<Result>(number: number, work: (page: PDFPageProxy) => Promise<Result>): Promise<Result>;
}

/**
 * Takes the bytes over. The document stays open until `signal` aborts, which ends its worker and
 * with it every copy of its text. A file that cannot be shown rejects with an `AppError`.
 */
export async function openPdf(data: Uint8Array, signal: AbortSignal): Promise<OpenPdf> {
  const library = await loadLibrary();
  signal.throwIfAborted();
  const dataFolder = (name: string) => new URL(`/pdfjs/${name}/`, location.href).href;
  const task = library.getDocument({
    data,
    cMapUrl: dataFolder("cmaps"),
    standardFontDataUrl: dataFolder("standard_fonts"),
    iccUrl: dataFolder("iccs"),
    wasmUrl: dataFolder("wasm"),
    // WebKitGTK finds no bold or italic face by its full name, and the wider font it takes runs together.
    useSystemFonts: false,
    // The content security policy allows neither.
    useWasm: false,
    isEvalSupported: false,
    enableXfa: false,
    fontExtraProperties: true,
    // Its warnings quote the document.
    verbosity: library.VerbosityLevel.ERRORS,
  });
  signal.addEventListener("abort", () => task.destroy());
  try {
    const document = await task.promise;
    return { document, firstPage: sizeOf(await document.getPage(1)), withPage: tidyingPages(document) };
  } catch (failure) {
    throw (failure as Error).name === "PasswordException" ? PROTECTED : UNREADABLE;
  }
}

/** Left alone, the library grows by a quarter of a megabyte with every page drawn. */
function tidyingPages(document: PDFDocumentProxy): OpenPdf["withPage"] {
  let tidied: Promise<unknown> = Promise.resolve();
  const sinceTidying: Promise<undefined>[] = [];
  return (number, work) => {
    const result = tidied.then(() => document.getPage(number)).then(work);
    sinceTidying.push(result.then(ignore, ignore));
    if (sinceTidying.length === PAGES_BETWEEN_TIDYING) {
      tidied = Promise.all(sinceTidying.splice(0))
        .then(() => document.cleanup())
        .catch(ignore);
    }
    return result;
  };
}

export function sizeOf(page: PDFPageProxy): PageSize {
  const { width, height } = page.getViewport({ scale: 1 });
  return { width, height };
}

/** In the library's order. `getTextContent` would loop over the stream in a way that WebKitGTK cannot. */
export async function textItemsOf(page: PDFPageProxy): Promise<TextItem[]> {
  const reader = page.streamTextContent().getReader();
  const items: TextItem[] = [];
  for (let chunk = await reader.read(); !chunk.done; chunk = await reader.read()) {
    items.push(...chunk.value.items);
  }
  return items;
}
