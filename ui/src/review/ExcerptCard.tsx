import { Fragment, type MouseEvent, memo, type ReactNode } from "react";
import type { Excerpt } from "../bridge/records";
import { Button } from "../kit";
import { classes } from "../lib/classes";
import { cutAtSpans } from "../lib/marks";
import { cutAtPlaceholders, kindOfToken } from "../lib/placeholders";
import { type ReviewCard, sizeOf } from "./summary";

interface ExcerptCardProps {
  parts: ReviewCard["parts"];
  withNames: boolean;
  /** Whether a whole document's text is shown. A passage's always is. */
  unfolded: boolean;
  onUnfold(unfolded: boolean): void;
  onRemove(): void;
  onTextMenu(event: MouseEvent): void;
  children: ReactNode;
}

export function ExcerptCard({ parts, withNames, unfolded, children, ...on }: ExcerptCardProps) {
  const [{ whole, document_name: name, page }] = parts;
  const pageWords = page === undefined ? "" : `page ${page}`;
  return (
    <section className="rvcard">
      <header>
        <b className="cut" data-tip={name}>
          {name}
        </b>
        <span className="note">{whole ? `whole document: ${sizeOf(parts)}` : pageWords}</span>
        {whole && (
          <Button small variant="quiet" onClick={() => on.onUnfold(!unfolded)}>
            {unfolded ? "Hide text" : "Show text"}
          </Button>
        )}
        <Button
          small
          variant="quiet"
          aria-label={whole ? `Remove ${name}` : `Remove passage from ${name} ${pageWords}`.trim()}
          onClick={on.onRemove}
        >
          Remove
        </Button>
      </header>
      {(unfolded || !whole) && (
        // biome-ignore lint/a11y/noStaticElementInteractions: the menu acts on the selected text
        <div className={classes("rvtext", whole && "rvtext-tall scroll")} onContextMenu={on.onTextMenu}>
          {parts.map((part, index) => (
            <Fragment key={part.chunk_id}>
              {index > 0 && "\n\n"}
              <ExcerptText excerpt={part} withNames={withNames} />
            </Fragment>
          ))}
        </div>
      )}
      {children}
    </section>
  );
}

const ExcerptText = memo(({ excerpt, withNames }: { excerpt: Excerpt; withNames: boolean }) => {
  const pieces = withNames
    ? cutAtSpans(excerpt.text_real, excerpt.replacements).map((piece) => ({
        ...piece,
        mark: piece.mark?.token,
      }))
    : cutAtPlaceholders(excerpt.text_sent);
  return pieces.map(({ text, mark: token, at }) =>
    token ? (
      <mark
        key={at}
        className={`ty-${kindOfToken(token).typeClass}`}
        data-tip={withNames ? `Sent as [${token}]` : undefined}
      >
        {text}
      </mark>
    ) : (
      text
    ),
  );
});
