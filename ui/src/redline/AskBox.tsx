import { type KeyboardEvent, useEffect, useState } from "react";
import { Button, TextArea } from "../kit";

const WIDTH = 360;
const HEIGHT = 140;
const GAP = 8;
const HIGHLIGHT = "asked-about";

interface AskBoxProps {
  passage: Range;
  /** Where the passage is in the window. */
  near: DOMRect;
  onAsk(instruction: string): void;
  onCancel(): void;
}

export function AskBox({ passage, near, onAsk, onCancel }: AskBoxProps) {
  const [instruction, setInstruction] = useState("");
  const blank = instruction.trim() === "";
  const below = near.bottom + GAP;
  const top = below + HEIGHT > innerHeight ? Math.max(GAP, near.top - HEIGHT) : below;
  const left = Math.max(GAP, Math.min(near.left, innerWidth - WIDTH));

  // The box takes the focus, and with it the selection that showed which words are meant.
  useEffect(() => {
    CSS.highlights.set(HIGHLIGHT, new Highlight(passage));
    return () => void CSS.highlights.delete(HIGHLIGHT);
  }, [passage]);

  function onKeyDown(event: KeyboardEvent) {
    if (event.key === "Escape") onCancel();
    if (event.key !== "Enter" || event.shiftKey || event.nativeEvent.isComposing) return;
    event.preventDefault();
    if (!blank) onAsk(instruction);
  }

  return (
    <div
      className="redline-ask stack"
      role="dialog"
      aria-label="Describe the change"
      style={{ top, left, width: WIDTH - GAP }}
    >
      <TextArea
        autoFocus
        rows={2}
        label="The change"
        placeholder="Describe the change, e.g. make it 60 days and mutual"
        value={instruction}
        onChange={setInstruction}
        onKeyDown={onKeyDown}
      />
      <div className="cluster">
        <Button small onClick={onCancel}>
          Cancel
        </Button>
        <Button small variant="primary" disabled={blank} onClick={() => onAsk(instruction)}>
          Suggest
        </Button>
      </div>
    </div>
  );
}
