// A PDF's text and pictures as the core takes them, in the page's own coordinates.

import type { PDFPageProxy } from "pdfjs-dist";
import type { PDFOperatorList, TextItem } from "pdfjs-dist/types/src/display/api";
import { ignore } from "../../bridge/errors";
import type { PdfItem, PdfPage, PdfPicture } from "../../bridge/records";
import { loadLibrary, type OpenPdf, textItemsOf } from "../../pdf/library";
import type { Box } from "./boxes";
import { type DecodedImage, pngOf } from "./png";

/** In points. Anything smaller is a bullet or a rule. */
const SMALLEST_PICTURE = 8;
/** The library never reports an image that it gave up on. */
const DECODING_MS = 10_000;

export async function extractPages(pdf: OpenPdf): Promise<PdfPage[]> {
  const pages: PdfPage[] = [];
  while (pages.length < pdf.document.numPages) pages.push(await pdf.withPage(pages.length + 1, extractPage));
  return pages;
}

async function extractPage(page: PDFPageProxy): Promise<PdfPage> {
  // First, since the library learns the fonts' names while it lists the operations.
  const pictures = await picturesOf(page, await page.getOperatorList());
  const items = (await textItemsOf(page)).map((item) => itemOf(item, fontOf(page, item)));
  page.cleanup();
  // The items lie where the page's content puts them, before the page is turned to be shown, and
  // its size is measured the same way.
  const { width, height } = page.getViewport({ scale: 1, rotation: 0 });
  return { width, height, items, pictures };
}

function fontOf({ commonObjs }: PDFPageProxy, { fontName }: TextItem): string {
  const name: string = (commonObjs.has(fontName) && commonObjs.get(fontName)?.name) || "";
  return name.replace(/^[A-Z]{6}\+/, "");
}

function itemOf({ str, transform, width, height }: TextItem, font: string): PdfItem {
  const [, , c, d, x, y] = transform;
  const [bold, italic] = [/bold|black|heavy|demi/i.test(font), /italic|oblique/i.test(font)];
  return { text: str, x, y, width: width || 0, size: Math.hypot(c, d) || height || 0, font, bold, italic };
}

async function picturesOf(
  page: PDFPageProxy,
  { fnArray, argsArray }: PDFOperatorList,
): Promise<PdfPicture[]> {
  const { OPS } = await loadLibrary();
  const pictures: PdfPicture[] = [];
  const saved: DOMMatrix[] = [];
  let matrix = new DOMMatrix();
  for (const [index, operation] of fnArray.entries()) {
    const operands = argsArray[index];
    switch (operation) {
      case OPS.save:
        saved.push(matrix);
        break;
      case OPS.transform:
        matrix = matrix.multiply(new DOMMatrix([...operands]));
        break;
      case OPS.paintFormXObjectBegin:
        saved.push(matrix);
        if (operands[0]) matrix = matrix.multiply(new DOMMatrix([...operands[0]]));
        break;
      case OPS.restore:
      case OPS.paintFormXObjectEnd:
        matrix = saved.pop() ?? matrix;
        break;
      case OPS.paintImageXObject:
      case OPS.paintInlineImageXObject: {
        const box = unitSquareUnder(matrix);
        if (Math.min(box.width, box.height) < SMALLEST_PICTURE) break;
        const png = await decoded(page, operands[0]).then(pngOf).catch(ignore);
        if (png) pictures.push({ ...box, png });
      }
    }
  }
  return pictures;
}

function unitSquareUnder({ a, b, c, d, e, f }: DOMMatrix): Box {
  return {
    x: e + Math.min(0, a) + Math.min(0, c),
    y: f + Math.min(0, b) + Math.min(0, d),
    width: Math.abs(a) + Math.abs(c),
    height: Math.abs(b) + Math.abs(d),
  };
}

/** An inline image is at hand; any other is named, and may still be on its way. */
async function decoded(page: PDFPageProxy, image: string | DecodedImage): Promise<DecodedImage> {
  if (typeof image !== "string") return image;
  return new Promise((resolve, reject) => {
    (image.startsWith("g_") ? page.commonObjs : page.objs).get(image, resolve);
    setTimeout(reject, DECODING_MS);
  });
}
