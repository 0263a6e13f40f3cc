import { Button, Card, Checkbox, TextField } from "../kit";

/** A date is "YYYY-MM-DD", or empty for no limit. */
export interface ExportChoice {
  format: "pdf" | "json";
  from: string;
  to: string;
}

const FORMATS = [
  {
    format: "pdf",
    label: "PDF, for a client",
    hint: "A summary to hand over: every request, the provider, how many names were replaced, and whether the log is intact. It quotes no request; its title names the workspace.",
  },
  {
    format: "json",
    label: "JSON, for a reviewer",
    hint: "Every entry in full, exactly as sent, with what is needed to check the log has not been altered. It holds what left, names that were not replaced included.",
  },
] as const;

interface ExportPanelProps {
  choice: ExportChoice;
  busy: boolean;
  onChange(choice: ExportChoice): void;
  onExport(): void;
  onCancel(): void;
}

export function ExportPanel({ choice, busy, onChange, onExport, onCancel }: ExportPanelProps) {
  const { from, to } = choice;
  return (
    <Card className="audit-export" role="dialog" aria-label="Export the audit log">
      <div className="stack" role="radiogroup" aria-label="Format">
        {FORMATS.map(({ format, label, hint }) => (
          <Checkbox
            key={format}
            type="radio"
            name="audit-format"
            hint={hint}
            checked={choice.format === format}
            onChange={() => onChange({ ...choice, format })}
          >
            {label}
          </Checkbox>
        ))}
      </div>
      <div className="cluster audit-dates">
        <span aria-hidden>From</span>
        <TextField
          type="date"
          label="From"
          value={from}
          max={to}
          onChange={(from) => onChange({ ...choice, from })}
        />
        <span aria-hidden>To</span>
        <TextField
          type="date"
          label="To"
          value={to}
          min={from}
          onChange={(to) => onChange({ ...choice, to })}
        />
        <span className="note">Leave both empty for everything.</span>
      </div>
      <div className="cluster">
        <Button variant="primary" busy={busy} onClick={onExport}>
          {busy ? "Exporting…" : "Export…"}
        </Button>
        <Button onClick={onCancel}>Cancel</Button>
      </div>
    </Card>
  );
}
