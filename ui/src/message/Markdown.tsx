// An answer is outside input: its HTML is text, its links are not followed, its pictures not loaded.

import { type ComponentProps, createContext, Fragment, memo, type ReactNode, useContext } from "react";
import { renderToStaticMarkup } from "react-dom/server";
import ReactMarkdown, { type Components, type ExtraProps } from "react-markdown";
import remarkBreaks from "remark-breaks";
import remarkGfm from "remark-gfm";
import type { DocumentRef } from "../bridge/records";
import { classes } from "../lib/classes";
import { citedName } from "./Chips";
import { type FileBlock, sectionsOf } from "./fileBlocks";
import { stretchesOf } from "./growing";
import { type Marking, markPlaceholdersAndCitations, textOf } from "./marking";
import "./markdown.css";

export interface Renderers {
  placeholder?(token: string, titled: boolean): ReactNode;
  /** Undefined leaves the citation as it was written. */
  citation?(number: number, written: string, page: number | undefined): ReactNode;
  file?(block: FileBlock, index: number, body: ReactNode): ReactNode;
}

const RenderersInUse = createContext<Renderers>({});

/** Definitions are off because "[ORG_1]: £5,000" would be taken for one, and vanish. */
const SWITCHED_OFF = ["definition", "gfmFootnoteDefinition", "htmlFlow", "htmlText"];

function switchOffSyntax(this: { data(): object }) {
  const data: { micromarkExtensions?: object[] } = this.data();
  data.micromarkExtensions = [...(data.micromarkExtensions ?? []), { disable: { null: SWITCHED_OFF } }];
}

const REMARK_PLUGINS = [remarkGfm, remarkBreaks, switchOffSyntax];
const REHYPE_PLUGINS = [markPlaceholdersAndCitations];

function MarkedSpan({ children, ...marking }: ComponentProps<"span"> & Marking) {
  const { placeholder, citation } = useContext(RenderersInUse);
  const { "data-tw-token": token, "data-tw-document": number, "data-tw-page": page } = marking;
  if (token) return placeholder?.(token, marking["data-tw-titled"] === "1") ?? <span>{children}</span>;
  return citation?.(Number(number), String(children), page ? Number(page) : undefined) ?? children;
}

function InertLink({ href = "", node, children }: ComponentProps<"a"> & ExtraProps) {
  const text = node ? textOf(node) : "";
  // A bare address is given its scheme by the parser, and is not worth repeating for that.
  const saysTarget = text.includes(href) || href === `mailto:${text}` || href === `http://${text}`;
  return (
    <span className="md-link" data-tip={href}>
      {children}
      {!saysTarget && ` (${href})`}
    </span>
  );
}

const COMPONENTS: Components = {
  span: MarkedSpan,
  a: InertLink,
  img: ({ alt }) => <span className="md-img">{`[image${alt ? `: ${alt}` : ""}, not loaded]`}</span>,
};

const Stretch = memo(({ text }: { text: string }) => (
  <ReactMarkdown remarkPlugins={REMARK_PLUGINS} rehypePlugins={REHYPE_PLUGINS} components={COMPONENTS}>
    {text}
  </ReactMarkdown>
));

interface MarkdownProps extends Renderers {
  text: string;
  /** The text is still being written. */
  growing?: boolean;
}

const NO_RENDERERS: Renderers = {};

export function Markdown({ text, growing, placeholder, citation, file }: MarkdownProps) {
  const draw = (markdown: string) =>
    (growing ? stretchesOf(markdown) : [markdown]).map((stretch, index) => (
      // biome-ignore lint/suspicious/noArrayIndexKey: a text only grows at its end
      <Stretch key={index} text={stretch} />
    ));

  let files = 0;
  return (
    <RenderersInUse value={placeholder || citation ? { placeholder, citation } : NO_RENDERERS}>
      <div className={classes("md", growing && "growing")}>
        {sectionsOf(text).map((section, index) => (
          // biome-ignore lint/suspicious/noArrayIndexKey: a text only grows at its end
          <Fragment key={index}>
            {section.kind === "text"
              ? draw(section.text)
              : (file?.(section, files++, draw(section.body)) ?? draw(section.body))}
          </Fragment>
        ))}
      </div>
    </RenderersInUse>
  );
}

/** For the editor and for saving. A citation of one of `cited` names its document, as the chat shows it. */
export function htmlOf(markdown: string, cited: DocumentRef[] = []): string {
  const citation = (number: number, written: string) => {
    const document = cited.find((each) => each.number === number);
    return document && citedName(document, written);
  };
  // The renderer's own line ends would come out as empty lines in the plain text.
  return renderToStaticMarkup(<Markdown text={markdown} citation={citation} />).replace(
    /(<br\/>)\n|\n(?=<[ou]l)/g,
    "$1",
  );
}
