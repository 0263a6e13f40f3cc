import type { Excerpt } from "../bridge/records";
import { Button, Card, Dot } from "../kit";
import { reveal } from "../lib/focus";
import { kindOfToken } from "../lib/placeholders";
import { quoted, type ReplacedValue, replacedValues } from "./summary";

interface Actions {
  busy: boolean;
  /** The entry whose "Don't replace" awaits its confirmation. */
  confirmingId: string | undefined;
  onConfirming(entityId: string | undefined): void;
  onNeverReplace(entityId: string, values: string[]): void;
}

export function ReplacedValues({ excerpts, ...actions }: Actions & { excerpts: Excerpt[] }) {
  const values = replacedValues(excerpts);
  return (
    <div className="rvvalues">
      {values.length > 0 ? (
        <h4>Replaced here</h4>
      ) : (
        <p className="note">Nothing in this passage needed replacing.</p>
      )}
      {values.map((value) => (
        <Value key={value.entityId} {...value} {...actions} />
      ))}
    </div>
  );
}

function Value({ entityId, token, spellings, busy, confirmingId, ...on }: ReplacedValue & Actions) {
  const { typeClass, label } = kindOfToken(token);
  const [spelling] = spellings;
  const confirming = confirmingId === entityId;
  return (
    <>
      <div className={`rvvalue ty-${typeClass}`}>
        <Dot colour="var(--ty)" />
        <span className="cut" data-tip={spellings.join(", ")}>
          {spellings.join(", ")}
        </span>
        <span className="note">→</span>
        <mark>[{token}]</mark>
        <span className="note">{label}</span>
        <Button
          small
          variant="quiet"
          aria-label={`Don't replace ${spelling}`}
          aria-expanded={confirming}
          disabled={busy}
          onClick={() => on.onConfirming(confirming ? undefined : entityId)}
        >
          Don't replace
        </Button>
      </div>
      {confirming && (
        <Card ref={reveal} tone="warning" role="alertdialog" aria-label={`Send ${spelling} as written?`}>
          <p>
            <b>Send {quoted(spellings)} as written?</b> {spellings.length === 1 ? "It goes" : "They go"} to
            the AI provider unreplaced, and documents read later won't replace{" "}
            {spellings.length === 1 ? "it" : "them"} either. Exactly{" "}
            {spellings.length === 1 ? "this is" : "these are"} added to the workspace's Never replace list,
            where you can undo it.
          </p>
          <div className="cluster">
            <Button
              small
              variant="primary"
              danger
              disabled={busy}
              onClick={() => on.onNeverReplace(entityId, spellings)}
            >
              {busy ? "Updating…" : "Don't replace it"}
            </Button>
            <Button small onClick={() => on.onConfirming(undefined)}>
              Keep replacing
            </Button>
          </div>
        </Card>
      )}
    </>
  );
}
