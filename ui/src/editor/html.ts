/** A detached fragment, in which nothing runs or loads. */
export function parseHtml(html: string): DocumentFragment {
  const template = document.createElement("template");
  template.innerHTML = html;
  return template.content;
}

export function isList(node: Node): node is Element {
  return node.nodeName === "UL" || node.nodeName === "OL";
}

/** The nodes of each item. The web view may put a nested list beside its item rather than in it. */
export function itemsOf(list: Element): Node[][] {
  const items: Node[][] = [];
  for (const child of list.children) {
    const previous = items.at(-1);
    if (child.tagName === "LI") items.push([...child.childNodes]);
    else if (previous) previous.push(child);
    else items.push([child]);
  }
  return items;
}

export function firstNumberOf(list: Element): number {
  return Number(list.getAttribute("start")) || 1;
}

/** For a text file, the clipboard and the word count. */
export function plainTextOf(container: Node): string {
  return tidyTextOf([...container.childNodes]);
}

function tidyTextOf(nodes: Node[]): string {
  return textOfAll(nodes)
    .replace(/[ \t]+\n/g, "\n")
    .replace(/\n{3,}/g, "\n\n")
    .trim();
}

function textOfAll(nodes: Iterable<Node>): string {
  let text = "";
  for (const node of nodes) {
    // The web view leaves the first typed line bare and wraps only the later ones.
    if (node.nodeName === "DIV" && text && !text.endsWith("\n")) text += "\n";
    text += textOf(node);
  }
  return text;
}

function textOf(node: Node): string {
  if (node instanceof Text) return node.data;
  if (isList(node)) return `\n${linesOf(node).join("\n")}\n\n`;
  switch (node.nodeName) {
    case "BR":
      return "\n";
    case "HR":
      return "\n\n";
    case "TR":
      return `${[...(node as Element).children].map(plainTextOf).join("\t")}\n`;
    case "DIV":
      return `${textOfAll(node.childNodes)}\n`;
    default:
      return (
        textOfAll(node.childNodes) + (/^(P|H[1-6]|BLOCKQUOTE|PRE|TABLE)$/.test(node.nodeName) ? "\n\n" : "")
      );
  }
}

function linesOf(list: Element): string[] {
  return itemsOf(list).map((nodes, index) => {
    const marker = list.tagName === "OL" ? `${firstNumberOf(list) + index}.` : "•";
    return `${marker} ${tidyTextOf(nodes).replaceAll("\n", "\n   ")}`;
  });
}
