// A Word document's paragraphs and tables, with the changes shown in place.

import { X } from "lucide-react";
import type { RedlineBlock, RedlineParagraph } from "../../bridge/records";
import { IconButton } from "../../kit";
import { classes } from "../../lib/classes";
import { Proposal } from "../Proposal";
import type { Decisions } from "../useRevision";
import { type NewWording, piecesOf, type WordChange } from "./pieces";

type Shown = Decisions & { changes: WordChange[] };

const HEADINGS = ["p", "h2", "h3"] as const;

export function WordBlocks({ blocks, ...shown }: Shown & { blocks: RedlineBlock[] }) {
  // biome-ignore-start lint/suspicious/noArrayIndexKey: an open document's blocks never move
  return blocks.map((block, index) =>
    block.kind === "paragraph" ? (
      <Paragraph key={index} {...block} {...shown} />
    ) : (
      <table key={index}>
        <tbody>
          {block.rows.map((cells, row) => (
            <tr key={row}>
              {cells.map((paragraphs, column) => (
                <td key={column}>
                  {paragraphs.map((each) => (
                    <Paragraph key={each.paragraph} {...each} {...shown} />
                  ))}
                </td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    ),
  );
  // biome-ignore-end lint/suspicious/noArrayIndexKey: as above
}

function Paragraph({
  paragraph,
  runs,
  heading = 0,
  changes,
  ...decisions
}: RedlineParagraph & Shown & { heading?: number }) {
  const Element = HEADINGS[heading] ?? "h4";
  const pieces = piecesOf(
    runs,
    changes.filter(({ place }) => place.paragraph === paragraph),
  );
  return (
    <Element data-paragraph={paragraph}>
      {pieces.length === 0 && <span data-from={0}>{"\u200B"}</span>}
      {pieces.map((piece) => {
        if (piece.kind === "new")
          return <Wording key={`new ${piece.change.id} ${piece.from}`} piece={piece} {...decisions} />;
        const { from, run, struckBy } = piece;
        const Text = struckBy ? "del" : "span";
        const className = classes(
          struckBy && `rlold ${struckBy.state}`,
          run.bold && "redline-bold",
          run.italic && "redline-italic",
        );
        return (
          <Text key={from} data-from={from} className={className}>
            {run.text}
          </Text>
        );
      })}
    </Element>
  );
}

/** A stretch of new wording; the change's last one also holds its choice. */
function Wording({ piece, ...decisions }: Decisions & { piece: NewWording }) {
  const { change, text, last } = piece;
  return (
    <span className={`rlnew ${change.state}`}>
      {last ? <Proposal change={{ ...change, text }} {...decisions} /> : <ins>{text}</ins>}
      {last && change.state === "kept" && (
        <IconButton small icon={X} label="Drop this change" onClick={() => decisions.drop(change)} />
      )}
    </span>
  );
}
