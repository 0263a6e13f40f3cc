import type { KeyboardEvent, ReactNode } from "react";
import { classes } from "../lib/classes";
import { stepFocus } from "../lib/focus";
import "./Choices.css";

export interface Choice<Value> {
  value: Value;
  label: ReactNode;
  /** A tooltip. */
  hint?: string;
}

interface SegmentedProps<Value> {
  label: string;
  choices: readonly Choice<Value>[];
  value: Value;
  onChange(value: Value): void;
  /** A radio group, walked with the arrow keys; otherwise buttons of which one is pressed. */
  radio?: boolean;
  /** Separate outlined buttons that wrap, for many or long choices; otherwise one joined switch. */
  spread?: boolean;
  className?: string;
}

const ARROW_STEPS: Record<string, 1 | -1> = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 };

function chooseWithArrows(event: KeyboardEvent) {
  const step = ARROW_STEPS[event.key];
  if (!step) return;
  event.preventDefault();
  stepFocus(event.currentTarget, step)?.click();
}

/** One choice among a few, all in view. */
export function Segmented<Value>({
  label,
  choices,
  value,
  onChange,
  radio,
  spread,
  className,
}: SegmentedProps<Value>) {
  const group = radio ? { role: "radiogroup", onKeyDown: chooseWithArrows } : { role: "group" };
  const state = (chosen: boolean) =>
    radio ? { role: "radio", "aria-checked": chosen, tabIndex: chosen ? 0 : -1 } : { "aria-pressed": chosen };

  return (
    <div
      className={classes(spread ? "choices" : "segmented", className)}
      {...{ "aria-label": label, ...group }}
    >
      {choices.map((choice) => (
        <button
          key={String(choice.value)}
          type="button"
          data-tip={choice.hint}
          onClick={() => onChange(choice.value)}
          {...state(choice.value === value)}
        >
          {choice.label}
        </button>
      ))}
    </div>
  );
}
