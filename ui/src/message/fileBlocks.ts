// A File block is a fenced block, marked "file", in which the model proposes a document.

export interface FileBlock {
  kind: "file";
  title: string;
  format: "docx" | "xlsx";
  /** Markdown. */
  body: string;
  /** The closing fence was seen. */
  done: boolean;
}

type Section = FileBlock | { kind: "text"; text: string };

const OPENING = /^ {0,3}```+[ \t]*file[ \t]*$/i;
const CLOSING = /^ {0,3}```+[ \t]*$/;
const HEADER = /^\s*(title|format)\s*:(.*)$/is;
const HEADING = /^#{1,6}[ \t]+(.+?)(?:[ \t]+#+)?[ \t]*$/m;
const TABLE_SEPARATOR = /^\|?\s*:?-{3,}:?\s*(\|\s*:?-{3,}:?\s*)*\|?$/;

/** The File blocks of a text and what stands between them, in order. */
export function sectionsOf(text: string): Section[] {
  if (!text.includes("```")) return [{ kind: "text", text }];
  const sections: Section[] = [];
  let lines: string[] = [];
  let inFile = false;
  const close = (done: boolean) => {
    if (inFile) sections.push(fileOf(lines, done));
    else if (lines.some((line) => line.trim())) sections.push({ kind: "text", text: lines.join("\n") });
    lines = [];
    inFile = !inFile;
  };
  for (const line of text.split("\n")) {
    if ((inFile ? CLOSING : OPENING).test(line)) close(true);
    else lines.push(line);
  }
  close(false);
  return sections;
}

export function fileBlocksOf(text: string): FileBlock[] {
  return sectionsOf(text).filter((section) => section.kind === "file");
}

export function hasTable(markdown: string): boolean {
  return markdown.split("\n").some((line) => TABLE_SEPARATOR.test(line.trim()));
}

function fileOf(lines: string[], done: boolean): FileBlock {
  const headers: Record<string, string> = {};
  let next = lines.findIndex((line) => line.trim());
  for (; ; next++) {
    const [, name, value = ""] = lines[next]?.match(HEADER) ?? [];
    if (!name) break;
    headers[name.toLowerCase()] = value.trim();
  }
  const body = lines.slice(next).join("\n").trim();
  return {
    kind: "file",
    title: headers.title || body.match(HEADING)?.[1] || "Draft",
    format: /xlsx|excel|spreadsheet/i.test(headers.format ?? "") ? "xlsx" : "docx",
    body,
    done,
  };
}
