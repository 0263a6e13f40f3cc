// Cutting a text into its plain and its marked pieces.

export interface Piece<Mark> {
  text: string;
  mark?: Mark;
  /** Where the piece begins; unique among the pieces of one text. */
  at: number;
}

/**
 * Cuts at spans that the core sent, whose offsets count UTF-8 bytes. A span that is empty, overlaps
 * the one before it or ends beyond the text is skipped.
 */
export function cutAtSpans<Span extends { start: number; end: number }>(
  text: string,
  spans: readonly Span[] = [],
): Piece<Span>[] {
  const bytes = new TextEncoder().encode(text);
  const decoder = new TextDecoder("utf-8", { ignoreBOM: true });
  const pieces: Piece<Span>[] = [];
  let at = 0;
  const takeUpTo = (end: number, mark?: Span) => {
    if (end > at) pieces.push({ text: decoder.decode(bytes.subarray(at, end)), mark, at });
    at = end;
  };
  for (const span of spans.toSorted((a, b) => a.start - b.start)) {
    if (span.start < at || span.end <= span.start || span.end > bytes.length) continue;
    takeUpTo(span.start);
    takeUpTo(span.end, span);
  }
  takeUpTo(bytes.length);
  return pieces;
}

/** Cuts at the matches of a global pattern. */
export function cutAtMatches(text: string, pattern: RegExp): Piece<RegExpExecArray>[] {
  const pieces: Piece<RegExpExecArray>[] = [];
  let at = 0;
  for (const match of text.matchAll(pattern)) {
    if (match.index > at) pieces.push({ text: text.slice(at, match.index), at });
    pieces.push({ text: match[0], mark: match, at: match.index });
    at = match.index + match[0].length;
  }
  if (at < text.length) pieces.push({ text: text.slice(at), at });
  return pieces;
}
