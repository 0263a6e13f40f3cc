import { ArrowRight } from "lucide-react";
import { Button, Mark } from "../kit";
import { classes } from "../lib/classes";

const STARTERS = [
  "Summarise the key terms of this agreement",
  "When can either party end it, and with how much notice?",
  "List every payment, amount and due date",
  "Draft a polite reply to the client's email",
];

function greetingAt(hour: number): string {
  if (hour < 5) return "Working late";
  if (hour < 12) return "Good morning";
  return hour < 18 ? "Good afternoon" : "Good evening";
}

export function Greeting({ workspaceName, demonstrate }: { workspaceName?: string; demonstrate: boolean }) {
  return (
    <div className="greeting chat-column">
      <Mark size={44} />
      <h2>{greetingAt(new Date().getHours())}</h2>
      <p className="muted">
        Ask about {workspaceName ? <b>{workspaceName}</b> : "your work"}. Names are swapped for placeholders
        on this computer before anything is sent.
      </p>
      <div className={classes("demonstration note", !demonstrate && "unseen")}>
        <span>
          <b>John Doe</b> is what you see
        </span>
        <ArrowRight />
        <span>
          <b className="as-sent">[PERSON_1]</b> is what the provider sees
        </span>
      </div>
    </div>
  );
}

export function Starters({ disabled, onPick }: { disabled: boolean; onPick(text: string): void }) {
  return (
    <div className="starters">
      {STARTERS.map((text) => (
        <Button key={text} disabled={disabled} onClick={() => onPick(text)}>
          {text}
        </Button>
      ))}
    </div>
  );
}
