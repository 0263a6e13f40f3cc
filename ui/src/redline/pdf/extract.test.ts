import { getDocument } from "pdfjs-dist/legacy/build/pdf.mjs";
import { expect, test } from "vitest";
import { extractPages } from "./extract";

/** A PDF of one page of 612 by 792 points, with the line "Clause" at (72, 700), shown turned by `rotate`. */
function onePage(rotate: number): Uint8Array {
  const content = "BT /F1 12 Tf 72 700 Td (Clause) Tj ET";
  const objects = [
    "<< /Type /Catalog /Pages 2 0 R >>",
    "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
    `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Rotate ${rotate} /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>`,
    `<< /Length ${content.length} >>\nstream\n${content}\nendstream`,
    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  ];
  let pdf = "%PDF-1.4\n";
  const offsets = objects.map((body, index) => {
    const offset = pdf.length;
    pdf += `${index + 1} 0 obj\n${body}\nendobj\n`;
    return offset;
  });
  const table = offsets.map((offset) => `${String(offset).padStart(10, "0")} 00000 n \n`).join("");
  const size = objects.length + 1;
  pdf += `xref\n0 ${size}\n0000000000 65535 f \n${table}trailer\n<< /Size ${size} /Root 1 0 R >>\nstartxref\n${pdf.length}\n%%EOF\n`;
  return new TextEncoder().encode(pdf);
}

test("a turned page is measured in the frame in which its text lies", async () => {
  for (const rotate of [0, 90, 180, 270]) {
    const document = await getDocument({ data: onePage(rotate) }).promise;
    const firstPage = { width: 0, height: 0 };
    const pages = await extractPages({
      document,
      firstPage,
      withPage: (number, work) => document.getPage(number).then(work),
    });
    expect(pages).toMatchObject([{ width: 612, height: 792, items: [{ text: "Clause", x: 72, y: 700 }] }]);
    await document.destroy();
  }
});
