// The step that wraps each placeholder and each citation of rendered Markdown in a span.

import type { Element, ElementContent, Properties, Root } from "hast";
import { cutAtMatches } from "../lib/marks";
import { PLACEHOLDER, tokenOf } from "../lib/placeholders";

const MARKED = new RegExp(String.raw`${PLACEHOLDER.source}|\b[Dd]ocument (\d{1,3})\b`, "g");
const ENDS_IN_TITLE = /(?:^|[^\p{L}])(?:mr|mrs|ms|miss|mx|dr|prof|professor)\.?[ \t]+$/iu;
const BEGINS_WITH_PAGE = /^,?\s*(?:on\s+)?(?:page|p\.)\s*(\d{1,4})\b/i;

/** The attributes of a marked span. */
export interface Marking {
  "data-tw-token"?: string;
  "data-tw-titled"?: "1";
  "data-tw-document"?: string;
  "data-tw-page"?: string;
}

function markingOf(match: RegExpExecArray, before = "", after = ""): Marking & Properties {
  const [, token, , number] = match;
  return token
    ? { "data-tw-token": tokenOf(match), "data-tw-titled": ENDS_IN_TITLE.test(before) ? "1" : undefined }
    : { "data-tw-document": number, "data-tw-page": after.match(BEGINS_WITH_PAGE)?.[1] };
}

function marked(node: ElementContent): ElementContent | ElementContent[] {
  if (node.type === "element") markWithin(node);
  if (node.type !== "text" || node.value.search(MARKED) < 0) return node;
  return cutAtMatches(node.value, MARKED).map(({ text, mark }, index, pieces) => {
    const plain = { type: "text", value: text } as const;
    if (!mark) return plain;
    const properties = markingOf(mark, pieces[index - 1]?.text, pieces[index + 1]?.text);
    return { type: "element", tagName: "span", properties, children: [plain] };
  });
}

function markWithin(parent: Root | Element): void {
  parent.children = (parent.children as ElementContent[]).flatMap(marked);
}

/** A rehype plugin. */
export const markPlaceholdersAndCitations = () => markWithin;

export function textOf(node: ElementContent): string {
  return node.type === "element" ? node.children.map(textOf).join("") : node.value;
}
