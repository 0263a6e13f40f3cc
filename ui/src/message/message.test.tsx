import { renderToStaticMarkup } from "react-dom/server";
import { expect, test } from "vitest";
import { fileBlocksOf } from "./fileBlocks";
import { stretchesOf } from "./growing";
import { htmlOf, Markdown } from "./Markdown";
import { resolveChip } from "./resolve";

const textOf = (html: string) => html.replace(/<[^>]*>/g, "").trim();

test.each([
  ["<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"],
  ["a <img src=x onerror=alert(1)>", "a &lt;img src=x onerror=alert(1)&gt;"],
  ["![chart](https://example.com/a.png)", "[image: chart, not loaded]"],
  ["[terms](https://example.com)", "terms (https://example.com)"],
  ["https://example.com, ann@example.com", "https://example.com, ann@example.com"],
  ["[press](javascript:alert(1))", "press"],
  ["- [ORG_1]: £5,000", "[ORG_1]: £5,000"],
  ["[^1]: unpaid", "[^1]: unpaid"],
])("%s is shown and does nothing", (markdown, shown) => {
  const html = htmlOf(markdown);
  expect(textOf(html)).toBe(shown);
  expect(html).not.toMatch(/<(a|img|script|link)\b/);
});

test.each([
  ["Dr [PERSON_1] and [PERSON_1]", "Dr Lee:known and Ann Lee:known"],
  ["Mr [PERSON_1.first], `[ORG_1]`", "Mr Ann Lee:unlisted, Acme:known"],
  ["<b>[PERSON_8]</b> [PERSON_9]", "&lt;b&gt;[PERSON_8]:unresolved&lt;/b&gt; [PERSON_9]:invented"],
  ["Document 2, p. 4; document 2 on page 17", "2@4, p. 4; 2@17 on page 17"],
  ["Document 7, Document 2000", "Document 7, Document 2000"],
])("the chips of %s", (text, shown) => {
  const sources = {
    restorations: { ORG_1: "Acme" },
    known: new Map(Object.entries({ PERSON_1: "Ann Lee", "PERSON_1.last": "Lee", ORG_1: "Renamed" })),
    unknownTokens: ["PERSON_1.first", "PERSON_9"],
  };
  const placeholder = (token: string, titled: boolean) => {
    const { real, state } = resolveChip(token, titled, sources);
    return `${real}:${state}`;
  };
  const citation = (number: number, _: string, page?: number) => (number === 2 ? `2@${page}` : undefined);
  expect(textOf(renderToStaticMarkup(<Markdown {...{ text, placeholder, citation }} />))).toBe(shown);
});

test("a saved answer names the documents it cites, as the chat does", () => {
  const cited = [
    { number: 1, document_id: "a", name: "Lease.pdf", removed: false },
    { number: 2, document_id: "b", name: "Old.pdf", removed: true },
  ];
  const html = htmlOf("See Document 1, page 3, Document 2 and Document 3.", cited);
  expect(textOf(html)).toBe("See Lease.pdf, page 3, a document since removed and Document 3.");
  expect(textOf(htmlOf("See Document 1."))).toBe("See Document 1.");
});

test.each([
  [
    "```File\n\nTitle: Fees\nformat: Excel\n\nbody\n```",
    [{ title: "Fees", format: "xlsx", body: "body", done: true }],
  ],
  ["```file\ntitle:\n## Letter ##\nDear", [{ title: "Letter", format: "docx", done: false }]],
  [
    "```file\n```\ntext\n```file",
    [
      { title: "Draft", done: true },
      { body: "", done: false },
    ],
  ],
  ["    ```file\nbody\n```", []],
])("the File blocks of %j", (text, blocks) => {
  expect(fileBlocksOf(text)).toMatchObject(blocks);
});

test("a growing answer is never cut inside a block", () => {
  const text = "Intro\n\n```\na\n\nb\n- c\n```\n\n| a |\n|---|\n| b |\n\n> quote\n\n".repeat(60);
  const stretches = stretchesOf(text);
  expect(stretches.length).toBeGreaterThan(2);
  const drawn = (growing: boolean) =>
    renderToStaticMarkup(<Markdown text={text} growing={growing} />).replaceAll(">\n<", "><");
  expect(drawn(true)).toBe(drawn(false).replace("md", "md growing"));
});
