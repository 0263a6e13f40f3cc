import { useState } from "react";
import type { AuditEntry } from "../bridge/records";
import { Button, Card } from "../kit";
import { cutAtPlaceholders, kindOfToken } from "../lib/placeholders";
import { partsOfRequest, type RequestPart } from "../lib/request";
import { looseningOf, readablePayload } from "./wording";

const SHOWN_HASH_LENGTH = 12;

const SPEAKERS: Record<RequestPart["speaker"], string> = {
  system: "Instructions to the model",
  user: "Message",
  assistant: "Earlier answer",
};

interface FullEntryProps {
  entry: AuditEntry;
  /** Its place in the workspace's chain. */
  place: number | undefined;
  onClose(): void;
}

export function FullEntry({ entry, place, onClose }: FullEntryProps) {
  const [previous, own] = [entry.prev_hash, entry.entry_hash].map((hash) => hash.slice(0, SHOWN_HASH_LENGTH));
  const parts = partsOfRequest(entry.payload_sent);
  const loosening = entry.status === "policy" ? looseningOf(entry.payload_sent) : undefined;
  const readable = parts || loosening;
  const [exact, setExact] = useState(false);
  return (
    <Card className="audit-entry">
      <header>
        <h3>
          Entry #{place}, {entry.status === "policy" ? "a policy change" : "exactly as sent"}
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
          {entry.passed_clear.length > 0 && (
            <>
              <dt>Sent as written</dt>
              <dd>{entry.passed_clear.join(", ")}, as the workspace's never-replace list says</dd>
            </>
          )}
          <dt>Chain</dt>
          <dd>
            {previous}… → {own}…
          </dd>
        </dl>
        {readable && (
          <Button small variant="link" onClick={() => setExact(!exact)}>
            {exact ? "Show it readably" : "Show the exact bytes"}
          </Button>
        )}
        {loosening && !exact ? (
          <div className="audit-request" role="region" aria-label="What was loosened">
            <section>
              <h4>{loosening.scope}</h4>
              <ul>
                {loosening.changes.map((change) => (
                  <li key={change}>{change[0]?.toUpperCase() + change.slice(1)}</li>
                ))}
              </ul>
            </section>
          </div>
        ) : parts && !exact ? (
          <div className="audit-request" role="region" aria-label="Payload as sent">
            {parts.map(({ speaker, text }, index) => (
              // biome-ignore lint/suspicious/noArrayIndexKey: a recorded request never changes
              <section key={index}>
                <h4>{SPEAKERS[speaker]}</h4>
                <p>
                  <Marked text={text} />
                </p>
              </section>
            ))}
          </div>
        ) : (
          <pre role="region" aria-label="Payload as sent">
            {readable ? entry.payload_sent : readablePayload(entry.payload_sent)}
          </pre>
        )}
      </div>
    </Card>
  );
}

/** Placeholders stand out; nothing says what they stand for. */
function Marked({ text }: { text: string }) {
  return cutAtPlaceholders(text).map(({ text: piece, mark: token, at }) =>
    token ? (
      <mark key={at} className={`ty-${kindOfToken(token).typeClass}`}>
        {piece}
      </mark>
    ) : (
      piece
    ),
  );
}
