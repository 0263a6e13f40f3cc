// The text of one message, as the user sees it or as the provider did.

import type { DocumentRef, Message, Replacement } from "../bridge/records";
import { cutAtSpans, type Piece } from "../lib/marks";
import { cutAtPlaceholders } from "../lib/placeholders";
import { DocumentChip, PlaceholderChip } from "./Chips";
import { FileCard } from "./FileCard";
import { fileBlocksOf } from "./fileBlocks";
import { Markdown } from "./Markdown";
import { type Chip, type ChipSources, type KnownTokens, resolveChip } from "./resolve";
import "./message.css";

interface QuestionProps {
  message: Message;
  replacements?: Replacement[];
  known: KnownTokens;
  providerView: boolean;
}

/** The provider's view is the text stored at sending: today's dictionary may hide a name that did leave. */
export function QuestionBody({ message, replacements, known, providerView }: QuestionProps) {
  const pieces: Piece<Chip>[] =
    providerView && message.content_sent
      ? chipsOf(message.content_sent, known)
      : cutAtSpans(message.content_real, replacements).map((piece) => ({
          ...piece,
          mark: piece.mark && { token: piece.mark.token, real: piece.text, state: "known" },
        }));

  return <Lines pieces={pieces} />;
}

/** A text as sent, each placeholder a chip that also knows what it stands for. */
export function chipsOf(sent: string, known: KnownTokens): Piece<Chip>[] {
  return cutAtPlaceholders(sent).map((piece) => ({
    ...piece,
    mark: piece.mark ? resolveChip(piece.mark, false, { known }) : undefined,
  }));
}

/** One paragraph a line, the empty ones left out. */
export function Lines({ pieces }: { pieces: Piece<Chip>[] }) {
  return linesOf(pieces).map((line, index) => (
    // biome-ignore lint/suspicious/noArrayIndexKey: a message's lines never move
    <p key={index}>
      {line.map(({ text, mark, at }) => (mark ? <PlaceholderChip key={at} {...mark} /> : text))}
    </p>
  ));
}

/** Without the empty ones. */
function linesOf(pieces: Piece<Chip>[]): Piece<Chip>[][] {
  const lines: Piece<Chip>[][] = [[]];
  for (const piece of pieces) {
    for (const [index, text] of (piece.mark ? [piece.text] : piece.text.split("\n")).entries()) {
      if (index > 0) lines.push([]);
      if (text) lines.at(-1)?.push({ ...piece, text });
    }
  }
  return lines.filter((line) => line.length > 0);
}

interface AnswerProps extends ChipSources {
  message: Message;
  documents?: DocumentRef[];
  providerView: boolean;
  onOpenDocument(cited: DocumentRef, page: number | undefined): void;
}

export function AnswerBody({ message, documents, providerView, onOpenDocument, ...sources }: AnswerProps) {
  const realFiles = fileBlocksOf(message.content_real);
  return (
    <Markdown
      text={message.content_sent || message.content_real}
      placeholder={(token, titled) => <PlaceholderChip {...resolveChip(token, titled, sources)} />}
      citation={(number, written, page) => {
        const cited = documents?.find((document) => document.number === number);
        return (
          cited && <DocumentChip {...{ cited, written, page }} onOpen={() => onOpenDocument(cited, page)} />
        );
      }}
      file={(shown, index, body) => (
        <FileCard shown={shown} real={realFiles[index]} providerView={providerView} cited={documents}>
          {body}
        </FileCard>
      )}
    />
  );
}

/** An answer that is still arriving has no chips, and its files cannot be saved yet. */
export function StreamingBody({ text }: { text: string }) {
  return (
    <Markdown
      growing
      text={text}
      file={(shown, _, body) => (
        <FileCard shown={shown} real={undefined} providerView={false}>
          {body}
        </FileCard>
      )}
    />
  );
}
