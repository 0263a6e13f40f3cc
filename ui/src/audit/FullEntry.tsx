import type { AuditEntry } from "../bridge/records";
import { Button, Card } from "../kit";
import { readablePayload } from "./wording";

const SHOWN_HASH_LENGTH = 12;

export function FullEntry({ entry, onClose }: { entry: AuditEntry; onClose(): void }) {
  const [previous, own] = [entry.prev_hash, entry.entry_hash].map((hash) => hash.slice(0, SHOWN_HASH_LENGTH));
  return (
    <Card className="audit-entry">
      <header>
        <h3>
          Entry #{entry.id}, {entry.status === "policy" ? "a policy change" : "exactly as sent"}
        </h3>
        <Button small onClick={onClose}>
          Close
        </Button>
      </header>
      <div className="stack scroll">
        <dl>
          <dt>Terms</dt>
          <dd>{entry.terms || "No terms recorded."}</dd>
          <dt>Replaced</dt>
          <dd>{entry.replaced.tokens.join(", ") || "nothing to replace"}</dd>
          <dt>Chain</dt>
          <dd>
            {previous}… → {own}…
          </dd>
        </dl>
        <pre role="region" aria-label="Payload as sent">
          {readablePayload(entry.payload_sent)}
        </pre>
      </div>
    </Card>
  );
}
