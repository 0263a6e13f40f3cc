// Writes the made-up texts as a plain PDF of so many pages, forty lines a page in Helvetica, for timing the
// adding of a long PDF. Letters that Windows-1252 lacks become "?". The same texts give the same file.
//
// usage: node pdf.mjs <texts.jsonl> <pages> >made_up.pdf
import { readFileSync } from "node:fs";

const [file, pagesArgument] = process.argv.slice(2);
const pages = Number(pagesArgument);
if (!file || !(pages > 0)) {
  console.error("usage: node pdf.mjs <texts.jsonl> <pages> >made_up.pdf");
  process.exit(2);
}
const kLinesPerPage = 40;
const kWidth = 88;

const texts = readFileSync(file, "utf8")
  .split("\n")
  .filter((line) => line.trim())
  .map((line) => JSON.parse(line).text);

function wrapped(paragraph) {
  const lines = [];
  let line = "";
  for (const word of paragraph.split(/\s+/).filter(Boolean)) {
    if (line && line.length + 1 + word.length > kWidth) {
      lines.push(line);
      line = word;
    } else {
      line = line ? `${line} ${word}` : word;
    }
  }
  lines.push(line);
  return lines;
}

const lines = [];
for (let i = 0; lines.length < pages * kLinesPerPage; ++i) {
  lines.push(`Section ${i + 1}`);
  for (const paragraph of texts[i % texts.length].split("\n")) lines.push(...wrapped(paragraph));
  lines.push("");
}

// Windows-1252 for the letters it has, escaped for a PDF string.
const cp1252 = new Map(
  [
    0x20ac, 0, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0,
    0x017d, 0, 0, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a,
    0x0153, 0, 0x017e, 0x0178,
  ].map((code, i) => [code, 0x80 + i]),
);
function pdfString(text) {
  const bytes = [];
  for (const char of text) {
    const code = char.codePointAt(0);
    let byte = code < 0x80 || (code >= 0xa0 && code <= 0xff) ? code : (cp1252.get(code) ?? 0x3f);
    if (byte === 0) byte = 0x3f;
    if (byte === 0x28 || byte === 0x29 || byte === 0x5c) bytes.push(0x5c);
    bytes.push(byte);
  }
  return Buffer.concat([Buffer.from("("), Buffer.from(bytes), Buffer.from(")")]);
}

const objects = [];
const add = (...parts) => {
  objects.push(Buffer.concat(parts.map((part) => Buffer.from(part))));
  return objects.length;
};
const font = add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
const pagesObject = 1 + 2 * pages + 1;
const kids = [];
for (let page = 0; page < pages; ++page) {
  const shown = lines
    .slice(page * kLinesPerPage, (page + 1) * kLinesPerPage)
    .flatMap((line) => [pdfString(line), Buffer.from(" ' ")]);
  const stream = Buffer.concat([Buffer.from("BT /F1 10 Tf 14 TL 50 790 Td "), ...shown, Buffer.from("ET")]);
  const content = add(`<< /Length ${stream.length} >>\nstream\n`, stream, "\nendstream");
  kids.push(
    add(
      `<< /Type /Page /Parent ${pagesObject} 0 R /MediaBox [0 0 595 842] ` +
        `/Resources << /Font << /F1 ${font} 0 R >> >> /Contents ${content} 0 R >>`,
    ),
  );
}
add(`<< /Type /Pages /Kids [${kids.map((kid) => `${kid} 0 R`).join(" ")}] /Count ${kids.length} >>`);
const catalog = add(`<< /Type /Catalog /Pages ${pagesObject} 0 R >>`);

const parts = [Buffer.from("%PDF-1.4\n")];
let offset = parts[0].length;
const offsets = [];
objects.forEach((object, i) => {
  const whole = Buffer.concat([Buffer.from(`${i + 1} 0 obj\n`), object, Buffer.from("\nendobj\n")]);
  offsets.push(offset);
  offset += whole.length;
  parts.push(whole);
});
const table = offsets.map((at) => `${String(at).padStart(10, "0")} 00000 n \n`).join("");
const size = objects.length + 1;
parts.push(Buffer.from(`xref\n0 ${size}\n0000000000 65535 f \n${table}`));
parts.push(Buffer.from(`trailer\n<< /Size ${size} /Root ${catalog} 0 R >>\nstartxref\n${offset}\n%%EOF\n`));
process.stdout.write(Buffer.concat(parts));
