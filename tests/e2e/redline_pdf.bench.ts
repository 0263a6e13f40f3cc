// Ordinary edits of PDFs (a word, a phrase, a sentence that fits, a word of a short line), one a save,
// through the real core: how many are kept in the PDF's own layout, and whether each kept file holds up.
// PDFs named on the command line are used with three that LibreOffice makes here, one laid out like a Word
// file, one like a LaTeX paper and one like a justified court opinion.
//
// A kept file must pass `qpdf --check`; rendered at 100 dpi, no pixel may change on a page other than the
// edited one, nor on the edited page outside the lines whose words changed; no changed line may end past
// the right edge of its column; the file shows the new words and no longer the old ones. The pages of
// each kept file are left as PNG pictures beside it, before and after, for looking at.
//
// Each PDF is also rebuilt whole: the rebuild must have the original's page count, and show the words of
// each page, or its pictures when it has no words. Its pages are left as pictures as well.

import { execFileSync, spawnSync } from "node:child_process";
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { basename, join } from "node:path";
import { getDocument } from "pdfjs-dist/legacy/build/pdf.mjs";
import type { TextItem } from "pdfjs-dist/types/src/display/api";
import { report, test } from "./harness";
import type { App } from "./harness/app";
import { createWorkingVault } from "./harness/vault";

interface Item {
  text: string;
  x: number;
  y: number;
  width: number;
  size: number;
  font: string;
  bold: boolean;
  italic: boolean;
}
interface Page {
  width: number;
  height: number;
  items: Item[];
}
interface Point {
  page: number;
  item: number;
  offset: number;
}
interface Edit {
  kind: string;
  start: Point;
  end: Point;
  old: string;
  text: string;
  /** Of the edited line, in points from the top of its page. */
  top: number;
  bottom: number;
}

const RENDER_DPI = 100;
/** Points that a changed line may reach past the right edge of its column. */
const MARGIN_TOLERANCE = 0.5;
/** Points between the tops of two words of one line. */
const LINE_TOLERANCE = 1;
/** Of the line's characters, that a new sentence may take, so that it fits whatever its letters. */
const SENTENCE_SHARE = 0.85;
/** Points round a changed word where its new glyphs may reach. */
const WORD_MARGIN = 3;

// The page's own reading of a PDF, without its pictures, which only a rebuild uses.
async function pagesOf(file: string): Promise<Page[]> {
  const pdf = await getDocument({
    data: new Uint8Array(readFileSync(file)),
    verbosity: 0,
    isEvalSupported: false,
  }).promise;
  const pages: Page[] = [];
  for (let number = 1; number <= pdf.numPages; number++) {
    const page = await pdf.getPage(number);
    await page.getOperatorList();
    const { width, height } = page.getViewport({ scale: 1 });
    const items = (await page.getTextContent()).items
      .filter((item): item is TextItem => "str" in item)
      .map((item) => {
        const name: string =
          (page.commonObjs.has(item.fontName) && page.commonObjs.get(item.fontName)?.name) || "";
        const font = name.replace(/^[A-Z]{6}\+/, "");
        const [, , c, d, x, y] = item.transform;
        const [bold, italic] = [/bold|black|heavy|demi/i.test(font), /italic|oblique/i.test(font)];
        return {
          text: item.str,
          x,
          y,
          width: item.width || 0,
          size: Math.hypot(c, d) || item.height || 0,
          font,
          bold,
          italic,
        };
      });
    pages.push({ width, height, items });
  }
  await pdf.destroy();
  return pages;
}

const chars = (text: string) => [...text];
const normal = (text: string) => text.replace(/\s+/g, " ").trim();

/** Body lines: items at the commonest size, long enough to be running text, not at the page's edges. */
function bodyItems(pages: Page[]): { page: number; item: number }[] {
  const sizes = new Map<number, number>();
  for (const page of pages)
    for (const item of page.items) {
      const size = Math.round(item.size * 2) / 2;
      sizes.set(size, (sizes.get(size) ?? 0) + chars(item.text).length);
    }
  const body = [...sizes.entries()].sort((a, b) => b[1] - a[1])[0]?.[0] ?? 0;
  const found: { page: number; item: number }[] = [];
  for (const [index, page] of pages.entries()) {
    for (const [at, item] of page.items.entries()) {
      const inMargin = item.y < page.height * 0.08 || item.y > page.height * 0.92;
      if (Math.round(item.size * 2) / 2 === body && chars(item.text).length >= 40 && !inMargin)
        found.push({ page: index + 1, item: at });
    }
  }
  return found;
}

function wordsOf(pages: Page[]): string[] {
  return pages.flatMap((page) => page.items.flatMap((item) => item.text.match(/\p{L}{4,}/gu) ?? []));
}

/** Which edit, and how far through the document's body lines. */
const EDITS = [
  ["word", 0.2],
  ["phrase", 0.35],
  ["sentence", 0.5],
  ["word", 0.65],
  ["phrase", 0.8],
  ["sentence", 0.95],
  ["short line", 0.3],
  ["short line", 0.7],
] as const;

/** Lines too short to be running text but long enough to hold a word: headings, one-line paragraphs. */
function shortItems(pages: Page[]): { page: number; item: number }[] {
  const found: { page: number; item: number }[] = [];
  for (const [index, page] of pages.entries()) {
    for (const [at, item] of page.items.entries()) {
      const inMargin = item.y < page.height * 0.08 || item.y > page.height * 0.92;
      const length = chars(item.text.trim()).length;
      if (!inMargin && length >= 8 && length < 40 && /\p{L}{4,}/u.test(item.text))
        found.push({ page: index + 1, item: at });
    }
  }
  return found;
}

/** Words, phrases and sentences of the document's own words, on body lines spread through it. */
function editsOf(pages: Page[]): Edit[] {
  const [lines, short] = [bodyItems(pages), shortItems(pages)];
  const vocabulary = [...new Set(wordsOf(pages))];
  const edits: Edit[] = [];
  const at = (fraction: number, among: typeof lines) => among[Math.floor(among.length * fraction)];
  const pointIn = (line: { page: number; item: number }, offset: number): Point => ({ ...line, offset });
  for (const [kind, fraction] of EDITS) {
    const line = at(fraction, kind === "short line" ? short : lines);
    if (!line) continue;
    const page = pages[line.page - 1] as Page;
    const item = page.items[line.item] as Item;
    const text = item.text;
    const band = { top: page.height - item.y - item.size, bottom: page.height - item.y + 0.35 * item.size };
    const words = [...text.matchAll(/\p{L}{4,}/gu)];
    if (kind === "sentence") {
      // The whole line becomes a sentence as long as it, or shorter.
      const length = chars(text).length;
      let sentence = "";
      for (const word of vocabulary.toReversed()) {
        const next = sentence ? `${sentence} ${word.toLowerCase()}` : word;
        if (chars(next).length + 1 > length * SENTENCE_SHARE) break;
        sentence = next;
      }
      edits.push({
        kind,
        start: pointIn(line, 0),
        end: pointIn(line, length),
        old: text,
        text: `${sentence}.`,
        ...band,
      });
      continue;
    }
    const take = kind === "phrase" ? 3 : 1;
    const first = words[Math.floor(words.length / 2) - (take > 1 ? 1 : 0)];
    const last = words[Math.floor(words.length / 2) - (take > 1 ? 1 : 0) + take - 1];
    if (!first || !last || first.index === undefined || last.index === undefined) continue;
    const old = text.slice(first.index, last.index + last[0].length);
    if (take === 1 && !/^\p{L}+$/u.test(old)) continue;
    const wanted = chars(old).length;
    const others = vocabulary.filter((word) => word.toLowerCase() !== old.toLowerCase());
    // A word of a short line becomes one of the same length, as a heading's word is put right.
    const within = kind === "short line" ? 0 : 1;
    const replacement =
      take === 1
        ? others.find(
            (word) => Math.abs(chars(word).length - wanted) <= within && word.toLowerCase() === word,
          )
        : others
            .slice(0, 40)
            .map((word, index) => `${word.toLowerCase()} ${(others[index + 7] ?? "").toLowerCase()}`)
            .find((phrase) => Math.abs(chars(phrase).length - wanted) <= 3);
    if (!replacement) continue;
    const start = chars(text.slice(0, first.index)).length;
    edits.push({
      kind,
      start: pointIn(line, start),
      end: pointIn(line, start + wanted),
      old,
      text: replacement,
      ...band,
    });
  }
  return edits;
}

function run(command: string, args: string[]): { code: number; out: string } {
  const done = spawnSync(command, args, { encoding: "utf8", maxBuffer: 1 << 30 });
  return { code: done.status ?? -1, out: done.stdout };
}

interface Word {
  text: string;
  box: [number, number, number, number];
}

/** Each page's words with their boxes in points, y downwards, as Poppler reads them. */
function wordsByPage(file: string): Word[][] {
  const html = run("pdftotext", ["-bbox", file, "-"]).out;
  return html
    .split("<page ")
    .slice(1)
    .map((page) =>
      [
        ...page.matchAll(
          /<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g,
        ),
      ].map((m) => ({ text: m[5] as string, box: [Number(m[1]), Number(m[2]), Number(m[3]), Number(m[4])] })),
    );
}

/**
 * The words that are not where they were with the same text, and the number of lines that hold them apart:
 * only the lines of one paragraph, from the edited line on, are set anew, so they follow one another.
 */
function changedWords(before: Word[], after: Word[]): { changed: Word[]; gaps: number } {
  const key = ({ text, box }: Word) => `${text}@${box.join(",")}`;
  const had = new Set(before.map(key));
  const has = new Set(after.map(key));
  const gone = before.filter((word) => !has.has(key(word)));
  const changed = [...gone, ...after.filter((word) => !had.has(key(word)))];
  if (!gone.length) return { changed, gaps: 0 };
  const [left, right] = [
    Math.min(...changed.map(({ box }) => box[0])),
    Math.max(...changed.map(({ box }) => box[2])),
  ];
  // Words of one line may start a little higher or lower, as their letters do.
  const tops = before
    .filter(({ box }) => box[0] < right && box[2] > left)
    .map(({ box }) => box[1])
    .sort((a, b) => a - b);
  const lines = tops.filter((top, i) => i === 0 || top - (tops[i - 1] as number) > LINE_TOLERANCE);
  const lineOf = ({ box }: Word) => lines.findLastIndex((top) => top <= box[1] + LINE_TOLERANCE);
  const edited = lines.map((_, line) => gone.some((word) => lineOf(word) === line));
  const [first, last] = [edited.indexOf(true), edited.lastIndexOf(true)];
  return { changed, gaps: edited.slice(first, last + 1).filter((is) => !is).length };
}

interface Gray {
  width: number;
  height: number;
  pixels: Buffer;
}

function rendered(file: string, folder: string, name: string): Gray[] {
  const prefix = join(mkdtempSync(join(folder, "pages-")), name);
  execFileSync("pdftoppm", ["-r", String(RENDER_DPI), "-gray", file, prefix]);
  const pages: Gray[] = [];
  for (let number = 1; ; number++) {
    const candidates = [1, 2, 3, 4].map((digits) => `${prefix}-${String(number).padStart(digits, "0")}.pgm`);
    const path = candidates.find((candidate) => spawnSync("test", ["-f", candidate]).status === 0);
    if (!path) return pages;
    const bytes = readFileSync(path);
    const header = bytes.toString("latin1", 0, 40).match(/^P5\s+(\d+)\s+(\d+)\s+(\d+)\s/);
    if (!header) throw new Error(`not a picture: ${path}`);
    pages.push({
      width: Number(header[1]),
      height: Number(header[2]),
      pixels: bytes.subarray(header[0].length),
    });
  }
}

interface Look {
  /** Pixels changed on pages other than the edited one. */
  otherPages: number;
  /** Pixels changed on the edited page outside the edited line. */
  aroundEdit: number;
  /** Lines of the edited page, other than the edited one, whose words changed. */
  otherLines: number;
  /** How far the furthest changed line ends past the right edge of its column, in points. */
  pastMargin: number;
  /** What else differs: the page count, a page's size, lines of other paragraphs. */
  faults: string[];
}

/** The right end of the line of each changed word, against the furthest right that the old words reach
 * across that line's width. */
function pastMarginOf(changed: Word[], before: Word[]): number {
  let past = 0;
  for (const word of changed) {
    const line = changed.filter(({ box }) => Math.abs(box[1] - word.box[1]) <= LINE_TOLERANCE);
    const [left, right] = [
      Math.min(...line.map(({ box }) => box[0])),
      Math.max(...line.map(({ box }) => box[2])),
    ];
    const edge = Math.max(
      ...before.filter(({ box }) => box[0] < right && box[2] > left).map(({ box }) => box[2]),
    );
    past = Math.max(past, right - edge);
  }
  return past;
}

/** What changed in the look of the pages, outside the lines of the edit. */
function lookOf(original: string, edited: string, edit: Edit, folder: string): Look {
  const look: Look = { otherPages: 0, aroundEdit: 0, otherLines: 0, pastMargin: 0, faults: [] };
  const editedPage = edit.start.page;
  // The edited line, across the whole page, in points from the top.
  const [lineTop, lineBottom] = [edit.top - WORD_MARGIN, edit.bottom + WORD_MARGIN];
  const before = rendered(original, folder, "before");
  const after = rendered(edited, folder, "after");
  if (before.length !== after.length) look.faults.push(`${before.length} pages became ${after.length}`);
  const oldWords = wordsByPage(original);
  const newWords = wordsByPage(edited);
  const scale = RENDER_DPI / 72;
  for (const [index, old] of before.entries()) {
    const now = after[index];
    if (!now) break;
    if (old.width !== now.width || old.height !== now.height) {
      look.faults.push(`page ${index + 1} changed its size`);
      continue;
    }
    const isEdited = index + 1 === editedPage;
    const { changed, gaps } = changedWords(oldWords[index] ?? [], newWords[index] ?? []);
    if (gaps > 0) look.faults.push(`lines of other paragraphs changed on page ${index + 1}`);
    if (isEdited) look.pastMargin = Math.max(look.pastMargin, pastMarginOf(changed, oldWords[index] ?? []));
    const outside = changed.filter(
      ({ box }) => (box[1] + box[3]) / 2 < lineTop || (box[1] + box[3]) / 2 > lineBottom,
    );
    const tops = [...new Set(outside.map(({ box }) => Math.round(box[3])))];
    look.otherLines += tops.length;
    const [top, bottom] = isEdited ? [lineTop * scale, lineBottom * scale] : [1, 0];
    let strays = 0;
    for (let y = 0; y < old.height; y++) {
      if (y >= top && y <= bottom) continue;
      for (let x = 0; x < old.width; x++) {
        const i = y * old.width + x;
        if (old.pixels[i] !== now.pixels[i]) strays++;
      }
    }
    if (isEdited) look.aroundEdit += strays;
    else look.otherPages += strays;
  }
  return look;
}

/** What is wrong with a file kept in place, and how it looks. */
function checkKept(
  original: string,
  edited: string,
  edit: Edit,
  folder: string,
): { faults: string[]; look: Look } {
  const faults: string[] = [];
  const checked = run("qpdf", ["--check", edited]).code;
  if (checked > run("qpdf", ["--check", original]).code) faults.push(`qpdf --check gives ${checked}`);
  const look = lookOf(original, edited, edit, folder);
  faults.push(...look.faults);
  if (look.otherPages > 0) faults.push(`${look.otherPages} pixels changed on other pages`);
  if (look.aroundEdit > 0)
    faults.push(`${look.aroundEdit} pixels changed outside the edited line, ${look.otherLines} other lines`);
  if (look.pastMargin > MARGIN_TOLERANCE)
    faults.push(`a line ends ${look.pastMargin.toFixed(1)} pt past the margin`);
  const oldText = normal(run("pdftotext", [original, "-"]).out);
  const newText = normal(run("pdftotext", [edited, "-"]).out);
  if (!newText.includes(normal(edit.text))) faults.push("the new words are not shown");
  // Each word that the edit took out is shown fewer times than before.
  const count = (text: string, word: string) =>
    (text.match(/\p{L}+/gu) ?? []).filter((w) => w === word).length;
  // A word that Poppler joins to the part before it, hyphenated at the end of a line, is not counted.
  const gone = [...new Set(edit.old.match(/\p{L}+/gu) ?? [])].filter(
    (word) => count(edit.old, word) > count(edit.text, word) && count(oldText, word) > 0,
  );
  const left = gone.filter((word) => count(newText, word) >= count(oldText, word));
  if (left.length) faults.push(`the old words are still there: ${left.join(", ")}`);
  return { faults, look };
}

const PARAGRAPH_WORDS = [
  "the supplier shall deliver the goods described in the schedule to the premises of the buyer",
  "payment falls due within thirty days of the date of each invoice unless agreed otherwise",
  "either party may end this agreement by giving the other three months of written notice",
  "the parties shall keep confidential all information that they receive under this agreement",
  "no delay in exercising a right under this agreement waives that right or any other right",
  "this agreement is governed by the laws of the country in which the buyer has its seat",
];
const PAPER_WORDS = [
  "we study estimators whose error decreases with the number of samples at a rate we derive",
  "the proof rests on a concentration bound that holds uniformly over the class of models",
  "experiments on three data sets confirm that the method is competitive with earlier work",
  "the assumptions are mild and hold for most of the distributions met in practice today",
  "we leave the question of lower bounds for dependent samples to a later paper on the topic",
  "our analysis extends to the case in which the noise has heavy tails and unknown variance",
];

function sentences(pool: string[], seed: number, count: number): string {
  const picked = Array.from({ length: count }, (_, i) => pool[(seed * 7 + i * 5) % pool.length] as string);
  return picked.map((s) => `${s.charAt(0).toUpperCase()}${s.slice(1)}.`).join(" ");
}

const escaped = (text: string) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;");

function flatDocument(styles: string, body: string): string {
  return `<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
<office:styles>${styles}</office:styles>
<office:automatic-styles>
 <style:page-layout style:name="Page"><style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm"
  fo:margin-top="2.5cm" fo:margin-bottom="2.5cm" fo:margin-left="2.5cm" fo:margin-right="2.5cm"/></style:page-layout>
 <style:style style:name="Columns" style:family="section"><style:section-properties>
  <style:columns fo:column-count="2" fo:column-gap="0.8cm"/></style:section-properties></style:style>
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="Page"/></office:master-styles>
<office:body><office:text>${body}</office:text></office:body></office:document>`;
}

/** Left-aligned sans-serif clauses with headings, a list and a table, as a word processor lays them out. */
function wordLike(): string {
  const styles = `
 <style:style style:name="Body" style:family="paragraph"><style:paragraph-properties fo:margin-bottom="0.25cm" fo:line-height="115%"/>
  <style:text-properties style:font-name="Carlito" fo:font-family="Carlito" fo:font-size="11pt"/></style:style>
 <style:style style:name="Heading" style:family="paragraph"><style:paragraph-properties fo:margin-top="0.4cm" fo:margin-bottom="0.2cm"/>
  <style:text-properties fo:font-family="Carlito" fo:font-size="14pt" fo:font-weight="bold"/></style:style>`;
  let body = "";
  for (let clause = 1; clause <= 9; clause++) {
    body += `<text:h text:outline-level="1" text:style-name="Heading">${clause}. Clause ${clause}</text:h>`;
    for (let p = 0; p < 3; p++)
      body += `<text:p text:style-name="Body">${escaped(sentences(PARAGRAPH_WORDS, clause * 3 + p, 3))}</text:p>`;
    if (clause === 3)
      body += `<text:list>${[1, 2, 3].map((i) => `<text:list-item><text:p text:style-name="Body">${escaped(sentences(PARAGRAPH_WORDS, i, 1))}</text:p></text:list-item>`).join("")}</text:list>`;
    if (clause === 5)
      body += `<table:table><table:table-column table:number-columns-repeated="2"/>${[1, 2, 3].map((i) => `<table:table-row><table:table-cell><text:p text:style-name="Body">Item ${i}</text:p></table:table-cell><table:table-cell><text:p text:style-name="Body">${i * 120} pounds</text:p></table:table-cell></table:table-row>`).join("")}</table:table>`;
  }
  return flatDocument(styles, body);
}

/** Justified, hyphenated serif text in two columns under a title and an abstract, as a paper is set. */
function latexLike(): string {
  const styles = `
 <style:style style:name="Body" style:family="paragraph"><style:paragraph-properties fo:text-align="justify" fo:text-indent="0.5cm"/>
  <style:text-properties fo:font-family="Liberation Serif" fo:font-size="10pt" fo:hyphenate="true" fo:language="en" fo:country="GB"/></style:style>
 <style:style style:name="Title" style:family="paragraph"><style:paragraph-properties fo:text-align="center" fo:margin-bottom="0.4cm"/>
  <style:text-properties fo:font-family="Liberation Serif" fo:font-size="17pt"/></style:style>
 <style:style style:name="Abstract" style:family="paragraph"><style:paragraph-properties fo:text-align="justify" fo:margin-left="1.5cm" fo:margin-right="1.5cm" fo:margin-bottom="0.5cm"/>
  <style:text-properties fo:font-family="Liberation Serif" fo:font-size="9pt"/></style:style>
 <style:style style:name="Section" style:family="paragraph"><style:paragraph-properties fo:margin-top="0.3cm" fo:margin-bottom="0.15cm"/>
  <style:text-properties fo:font-family="Liberation Serif" fo:font-size="12pt" fo:font-weight="bold"/></style:style>`;
  let body = `<text:p text:style-name="Title">On Estimators That Learn From Few Samples</text:p>`;
  body += `<text:p text:style-name="Abstract">${escaped(sentences(PAPER_WORDS, 1, 4))}</text:p>`;
  body += `<text:section text:name="Body" text:style-name="Columns">`;
  for (let section = 1; section <= 6; section++) {
    body += `<text:p text:style-name="Section">${section} Section ${section}</text:p>`;
    for (let p = 0; p < 4; p++)
      body += `<text:p text:style-name="Body">${escaped(sentences(PAPER_WORDS, section * 4 + p, 4))}</text:p>`;
  }
  return flatDocument(styles, `${body}</text:section>`);
}

/**
 * A justified opinion in one column: headings and one-line paragraphs with room to their right, two spaces
 * after each full stop, sums of money, spaced dashes and footnotes.
 */
function opinionLike(): string {
  const styles = `
 <style:style style:name="Body" style:family="paragraph"><style:paragraph-properties fo:text-align="justify" fo:text-indent="1.2cm" fo:line-height="150%"/>
  <style:text-properties fo:font-family="Liberation Serif" fo:font-size="12pt"/></style:style>
 <style:style style:name="Heading" style:family="paragraph"><style:paragraph-properties fo:margin-top="0.4cm" fo:margin-bottom="0.3cm"/>
  <style:text-properties fo:font-family="Liberation Serif" fo:font-size="12pt" fo:font-weight="bold"/></style:style>
 <style:style style:name="Footnote" style:family="paragraph"><style:paragraph-properties fo:text-align="justify"/>
  <style:text-properties fo:font-family="Liberation Serif" fo:font-size="10pt"/></style:style>`;
  const spaced = (text: string) => escaped(text).replace(/\. /g, ".<text:s/> ");
  let body = "";
  const parts = ["I. BACKGROUND", "II. ANALYSIS", "III. REMEDY", "IV. CONCLUSION"];
  for (const [n, heading] of parts.entries()) {
    body += `<text:p text:style-name="Heading">${heading}</text:p>`;
    for (let p = 0; p < 3; p++) {
      const note = `<text:note text:note-class="footnote"><text:note-citation>${n * 3 + p + 1}</text:note-citation><text:note-body><text:p text:style-name="Footnote">${spaced(sentences(PARAGRAPH_WORDS, n + p * 2, 2))}</text:p></text:note-body></text:note>`;
      const sum = `The claim is for ${(n + 1) * 400} 000$ - with interest - as the parties agreed.`;
      body += `<text:p text:style-name="Body">${spaced(`${sentences(PARAGRAPH_WORDS, n * 3 + p, 2)} ${sum} ${sentences(PARAGRAPH_WORDS, n + p, 2)}`)}${note}</text:p>`;
    }
    body += `<text:p text:style-name="Body">So ordered.</text:p>`;
  }
  return flatDocument(styles, body);
}

/** Each page's words, as Poppler reads them. */
function pageWords(file: string): string[][] {
  return run("pdftotext", ["-layout", file, "-"])
    .out.split("\f")
    .slice(0, -1)
    .map((page) => page.match(/[\p{L}\p{N}]+/gu) ?? []);
}

/** The pictures that each page draws. */
function picturesByPage(file: string): number[] {
  const counts: number[] = [];
  for (const line of run("pdfimages", ["-list", file]).out.split("\n").slice(2)) {
    const page = Number(line.trim().split(/\s+/)[0]);
    if (page > 0) counts[page - 1] = (counts[page - 1] ?? 0) + 1;
  }
  return counts;
}

/** Of a page's words, the share that a rebuild must show for the page to count as kept. */
const SUBSTANCE_KEPT = 0.95;

interface Rebuild {
  pages: number;
  rebuiltPages: number;
  /** Pages whose words, or pictures when they have no words, the rebuild shows. */
  keptPages: number;
  lost: string[];
}

/** Whether a rebuild keeps the pages of the original: their count, and what each of them holds. */
function checkRebuilt(original: string, rebuilt: string): Rebuild {
  const [before, after] = [pageWords(original), pageWords(rebuilt)];
  const shown = new Map<string, number>();
  for (const word of after.flat()) shown.set(word, (shown.get(word) ?? 0) + 1);
  const pictures = picturesByPage(rebuilt).reduce((sum, n) => sum + (n ?? 0), 0);
  let picturesNeeded = 0;
  const check: Rebuild = { pages: before.length, rebuiltPages: after.length, keptPages: 0, lost: [] };
  for (const [index, words] of before.entries()) {
    if (!words.length) {
      picturesNeeded += picturesByPage(original)[index] ?? 0;
      if (pictures >= picturesNeeded) check.keptPages++;
      else check.lost.push(`page ${index + 1}: its pictures`);
      continue;
    }
    const left = new Map(shown);
    const found = words.filter((word) => {
      const n = left.get(word) ?? 0;
      left.set(word, n - 1);
      return n > 0;
    }).length;
    if (found >= SUBSTANCE_KEPT * words.length) check.keptPages++;
    else check.lost.push(`page ${index + 1}: ${Math.round((100 * found) / words.length)}% of its words`);
  }
  return check;
}

function madeByLibreOffice(folder: string): string[] {
  const sources = {
    "word_like.fodt": wordLike(),
    "latex_like.fodt": latexLike(),
    "opinion_like.fodt": opinionLike(),
  };
  const profile = `file://${join(folder, "profile")}`;
  return Object.entries(sources).map(([name, source]) => {
    writeFileSync(join(folder, name), source);
    execFileSync(
      "libreoffice",
      [
        `-env:UserInstallation=${profile}`,
        "--headless",
        "--convert-to",
        "pdf",
        "--outdir",
        folder,
        join(folder, name),
      ],
      { stdio: "ignore" },
    );
    const made = join(folder, name.replace(/\.fodt$/, ".pdf"));
    if (PICTURES) {
      mkdirSync(PICTURES, { recursive: true });
      copyFileSync(made, join(PICTURES, basename(made)));
    }
    return made;
  });
}

/** For each kind of edit. */
interface Tally {
  tried: number;
  kept: number;
  rebuilt: number;
  refused: number;
  /** Kept, with pixels changed outside the edited lines or on other pages. */
  strayed: number;
  /** Kept, with a line past the right margin. */
  overhung: number;
  /** Changed outside the edited line on its page, and on other pages. */
  pixels: number;
  otherPagePixels: number;
  otherLines: number;
}
const tallies = new Map<string, Tally>();
function tallyOf(kind: string): Tally {
  const found = tallies.get(kind);
  if (found) return found;
  const made = {
    ...{ tried: 0, kept: 0, rebuilt: 0, refused: 0, strayed: 0, overhung: 0 },
    ...{ pixels: 0, otherPagePixels: 0, otherLines: 0 },
  };
  tallies.set(kind, made);
  return made;
}

interface Outcome {
  kept: number;
  rebuilt: string[];
  refused: string[];
  faults: string[];
  rebuild?: Rebuild | string;
}

/** Where the pictures of kept files go, when they are wanted. */
const PICTURES = process.env.BENCH_PICTURES;

function keepPictures(original: string, edited: string, page: number): void {
  if (!PICTURES) return;
  mkdirSync(PICTURES, { recursive: true });
  const name = basename(edited, ".pdf");
  for (const [file, when] of [
    [original, "before"],
    [edited, "after"],
  ] as const)
    execFileSync("pdftoppm", ["-r", String(RENDER_DPI), "-png", file, join(PICTURES, `${name}-${when}`)]);
  writeFileSync(join(PICTURES, `${name}.page`), `${page}\n`);
  copyFileSync(edited, join(PICTURES, `${name}.pdf`));
}

async function editEach(
  app: App,
  workspace_id: string,
  file: string,
  folder: string,
): Promise<Outcome | string> {
  const pages = await pagesOf(file).catch((error) => `${error}`);
  if (typeof pages === "string") return `not read: ${pages}`;
  if (pages.every((page) => page.items.every((item) => !item.text.trim()))) return "no text";
  const { id: document_id } = await app.call<{ id: string }>("document_add", { workspace_id, path: file });
  const { version } = await app.call<{ version: string }>("redline_open", { workspace_id, document_id });
  const outcome: Outcome = { kept: 0, rebuilt: [], refused: [], faults: [] };
  for (const [index, edit] of editsOf(pages).entries()) {
    const saved = join(folder, `${basename(file, ".pdf")}-${index}.pdf`);
    const tally = tallyOf(edit.kind);
    tally.tried++;
    await app.answerDialog(saved);
    const args = {
      workspace_id,
      document_id,
      version,
      pages,
      edits: [{ start: edit.start, end: edit.end, text: edit.text }],
      format: "pdf",
    };
    const reply = await app
      .call<{ layout?: string; reason?: string }>("redline_rebuild_pdf", args)
      .catch((error: { message?: string }) => error.message ?? `${error}`);
    const what = `${edit.kind} "${edit.old}" → "${edit.text}" (page ${edit.start.page})`;
    if (typeof reply === "string") {
      tally.refused++;
      outcome.refused.push(`${what}: ${reply}`);
    } else if (reply.layout === "kept") {
      outcome.kept++;
      tally.kept++;
      const { faults, look } = checkKept(file, saved, edit, folder);
      const pixels = look.otherPages + look.aroundEdit;
      tally.pixels += look.aroundEdit;
      tally.otherPagePixels += look.otherPages;
      tally.otherLines += look.otherLines;
      if (pixels > 0 || look.faults.length) tally.strayed++;
      if (look.pastMargin > MARGIN_TOLERANCE) tally.overhung++;
      keepPictures(file, saved, edit.start.page);
      if (faults.length) outcome.faults.push(`${basename(saved)} ${what}: ${faults.join("; ")}`);
    } else {
      tally.rebuilt++;
      outcome.rebuilt.push(`${what}: ${reply.reason ?? "no reason given"}`);
    }
  }
  outcome.rebuild = await rebuildOf(app, { workspace_id, document_id, version, pages }, file, folder);
  return outcome;
}

/**
 * The whole file rebuilt: a word set after a tab, whose stop is not known, is never kept in place. Its
 * pages, before and after, are kept as pictures when they are wanted.
 */
async function rebuildOf(
  app: App,
  document: { workspace_id: string; document_id: string; version: string; pages: Page[] },
  file: string,
  folder: string,
): Promise<Rebuild | string> {
  const [line] = bodyItems(document.pages);
  if (!line) return "no body line to edit";
  const item = document.pages[line.page - 1]?.items[line.item] as Item;
  const at = { ...line, offset: chars(item.text).length };
  const saved = join(folder, `${basename(file, ".pdf")}-rebuilt.pdf`);
  await app.answerDialog(saved);
  const reply = await app
    .call<{ layout?: string }>("redline_rebuild_pdf", {
      ...document,
      edits: [{ start: at, end: at, text: "\tnoted" }],
      format: "pdf",
    })
    .catch((error: { message?: string }) => error.message ?? `${error}`);
  if (typeof reply === "string") return reply;
  if (reply.layout !== "rebuilt") return `not rebuilt: ${reply.layout}`;
  keepPictures(file, saved, 0);
  return checkRebuilt(file, saved);
}

test("ordinary edits of PDFs are kept in their own layout", async ({ app }) => {
  const workspace_id = await createWorkingVault(app);
  const folder = app.path("redline_pdf");
  mkdirSync(folder, { recursive: true });
  const named = (process.env.BENCH_FILES ?? "")
    .split("\n")
    .filter((file) => file.toLowerCase().endsWith(".pdf"));
  let [kept, tried, faulty, clean] = [0, 0, 0, 0];
  const rebuilds = new Map<string, Rebuild | string>();
  for (const file of [...named, ...madeByLibreOffice(folder)]) {
    const outcome = await editEach(app, workspace_id, file, folder);
    if (typeof outcome === "string") {
      console.log(`${basename(file).padEnd(28)}skipped: ${outcome}`);
      continue;
    }
    const { rebuilt, refused, faults } = outcome;
    if (outcome.rebuild) rebuilds.set(basename(file), outcome.rebuild);
    console.log(
      `${basename(file).padEnd(28)}kept ${outcome.kept}, rebuilt ${rebuilt.length}, refused ${refused.length}`,
    );
    for (const line of [
      ...rebuilt.map((r) => `rebuilt ${r}`),
      ...refused.map((r) => `refused ${r}`),
      ...faults.map((f) => `FAULT ${f}`),
    ])
      console.log(`    ${line}`);
    kept += outcome.kept;
    tried += outcome.kept + rebuilt.length + refused.length;
    faulty += faults.length;
    clean += outcome.kept - faults.length;
  }
  console.log("");
  console.log(
    `${"kind of edit".padEnd(14)}${["tried", "kept", "rebuilt", "refused", "strayed", "past edge", "px page", "px others", "lines"].map((h) => h.padStart(10)).join("")}`,
  );
  for (const [kind, t] of [...tallies.entries()].sort()) {
    const cells = [t.tried, t.kept, t.rebuilt, t.refused, t.strayed, t.overhung];
    cells.push(t.pixels, t.otherPagePixels, t.otherLines);
    console.log(`${kind.padEnd(14)}${cells.map((c) => String(c).padStart(10)).join("")}`);
  }
  console.log("");
  console.log(
    `${"rebuilt file".padEnd(28)}${["pages", "rebuilt", "kept"].map((h) => h.padStart(10)).join("")}`,
  );
  let [pages, samePages, keptPages] = [0, 0, 0];
  for (const [name, rebuild] of rebuilds) {
    if (typeof rebuild === "string") {
      console.log(`${name.padEnd(28)}${rebuild}`);
      continue;
    }
    const cells = [rebuild.pages, rebuild.rebuiltPages, rebuild.keptPages];
    console.log(`${name.padEnd(28)}${cells.map((c) => String(c).padStart(10)).join("")}`);
    for (const lost of rebuild.lost) console.log(`    lost ${lost}`);
    pages += rebuild.pages;
    samePages += rebuild.pages === rebuild.rebuiltPages ? 1 : 0;
    keptPages += rebuild.keptPages;
  }
  console.log("");
  report(
    "rebuilds with the original's page count",
    rebuilds.size ? (100 * samePages) / rebuilds.size : 0,
    "%",
  );
  report("pages whose substance a rebuild keeps", pages ? (100 * keptPages) / pages : 0, "%");
  report("edits kept in place", tried ? (100 * kept) / tried : 0, "%");
  report("edits kept in place, nothing else changed", tried ? (100 * clean) / tried : 0, "%");
  report("edits tried", tried, "");
  report("kept files that fail a check", faulty, "", 0);
});
