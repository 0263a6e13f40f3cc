// From the HTML of an answer or of the editor to the blocks that the core writes to a file.

import type { Block, TextRun } from "../bridge/records";
import { firstNumberOf, isList, itemsOf } from "./html";

const BLOCK_TAGS = /^(P|DIV|H[1-6]|UL|OL|TABLE|PRE|BLOCKQUOTE|HR)$/;
const DEEPEST_ITEM = 8;
const LIGHTEST_BOLD = 600;

type Marks = Omit<TextRun, "text">;

function isBlock(node: Node): boolean {
  return BLOCK_TAGS.test(node.nodeName);
}

export function blocksOf(container: Node, quote = false): Block[] {
  const blocks: Block[] = [];
  let inline: Node[] = [];
  const endParagraph = () => {
    const runs = runsOf(inline);
    if (runs.length > 0) blocks.push({ kind: "paragraph", runs, ...(quote && { quote }) });
    inline = [];
  };
  for (const child of container.childNodes) {
    if (isBlock(child)) {
      endParagraph();
      blocks.push(...blocksOfElement(child as Element, quote));
    } else {
      inline.push(child);
    }
  }
  endParagraph();
  return blocks;
}

function blocksOfElement(element: Element, quote: boolean): Block[] {
  switch (element.tagName) {
    case "P":
    case "DIV":
      return blocksOf(element, quote);
    case "BLOCKQUOTE":
      return blocksOf(element, true);
    case "UL":
    case "OL":
      return listBlocks(element, 0);
    case "HR":
      return [{ kind: "rule" }];
    case "PRE": {
      const text = element.textContent.replace(/\n$/, "");
      return text.trim() ? [{ kind: "code", text }] : [];
    }
    case "TABLE": {
      const rows = [...element.querySelectorAll("tr")]
        .map((row) => [...row.children].map((cell) => runsOf(cell.childNodes)))
        .filter((cells) => cells.length > 0);
      return rows.length > 0 ? [{ kind: "table", rows }] : [];
    }
    default: {
      const runs = runsOf(element.childNodes);
      return runs.length > 0 ? [{ kind: "heading", level: Number(element.tagName[1]), runs }] : [];
    }
  }
}

function listBlocks(list: Element, depth: number): Block[] {
  const ordered = list.tagName === "OL";
  return itemsOf(list).flatMap((nodes, index): Block[] => [
    {
      kind: "item",
      ordered,
      depth: Math.min(depth, DEEPEST_ITEM),
      runs: runsOf(nodes.filter((node) => !isList(node))),
      ...(ordered && index === 0 && { start: firstNumberOf(list) }),
    },
    ...nodes.filter(isList).flatMap((nested) => listBlocks(nested, depth + 1)),
  ]);
}

function marksOf({ tagName, style }: HTMLElement): Marks {
  const isHeavy = style.fontWeight === "bold" || Number(style.fontWeight) >= LIGHTEST_BOLD;
  return {
    ...((tagName === "B" || tagName === "STRONG" || isHeavy) && { bold: true }),
    ...((tagName === "I" || tagName === "EM" || style.fontStyle === "italic") && { italic: true }),
    ...(tagName === "CODE" && { code: true }),
  };
}

function runsOf(nodes: Iterable<Node>): TextRun[] {
  const runs: TextRun[] = [];
  const add = (text: string, marks: Marks) => {
    const last = runs.at(-1);
    const sameMarks = last?.bold === marks.bold && last?.italic === marks.italic && last?.code === marks.code;
    if (last && (sameMarks || text === "\n")) last.text += text;
    else if (text) runs.push({ text, ...marks });
  };
  const walk = (node: Node, marks: Marks) => {
    if (node instanceof Text) add(node.data.replace(/\s+/g, " "), marks);
    if (!(node instanceof HTMLElement)) return;
    if (node.tagName === "BR" || (isBlock(node) && runs.length > 0)) add("\n", {});
    const inherited = { ...marks, ...marksOf(node) };
    for (const child of node.childNodes) walk(child, inherited);
  };
  for (const node of nodes) walk(node, {});

  return runs
    .map((run, index) => {
      let text = run.text.replace(/ *\n */g, "\n");
      if (index === 0) text = text.trimStart();
      if (index === runs.length - 1) text = text.trimEnd();
      return { ...run, text };
    })
    .filter(({ text }) => text);
}
