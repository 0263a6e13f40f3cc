import { type KeyboardEvent, type RefObject, useRef } from "react";
import type { Piece } from "../../lib/marks";

/** The key code of a key that an input method has taken. */
const COMPOSING = 229;

interface MessageBoxProps {
  box: RefObject<HTMLTextAreaElement | null>;
  draft: string;
  /** The draft, cut at its names. */
  pieces: Piece<unknown>[];
  placeholder: string;
  readOnly: boolean;
  onChange(draft: string): void;
  onFocus(): void;
  onSend(): void;
}

/** A copy of the text lies behind the box: it carries the marks, and gives the box its height. */
export function MessageBox({ box, draft, pieces, onChange, onSend, ...rest }: MessageBoxProps) {
  const marks = useRef<HTMLDivElement>(null);

  function sendOnEnter(event: KeyboardEvent) {
    // WebKit ends a composition before it reports the Enter that ended it; only the key code tells.
    const isComposing = event.nativeEvent.isComposing || event.keyCode === COMPOSING;
    if (event.key !== "Enter" || event.shiftKey || isComposing) return;
    event.preventDefault();
    // A key held down must not carry the question through its review.
    if (!event.repeat) onSend();
  }

  return (
    <div className="message-box">
      <div ref={marks} aria-hidden>
        {pieces.map(({ text, mark, at }) => (mark ? <mark key={at}>{text}</mark> : text))}
        {"\n"}
      </div>
      <textarea
        ref={box}
        aria-label="Message"
        autoFocus
        spellCheck={false}
        value={draft}
        onChange={(event) => onChange(event.target.value)}
        onKeyDown={sendOnEnter}
        onScroll={(event) => marks.current?.scrollTo(0, event.currentTarget.scrollTop)}
        {...rest}
      />
    </div>
  );
}
