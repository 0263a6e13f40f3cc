import { ShieldCheck } from "lucide-react";
import { useState } from "react";
import type { EntityType } from "../bridge/records";
import type { Review } from "../chat/flow/state";
import { Banner, Button, Segmented, Spinner } from "../kit";
import { atPage } from "../lib/text";
import { useAction } from "../lib/useAction";
import { ExcerptCard } from "./ExcerptCard";
import { ReplacedValues } from "./ReplacedValues";
import { openSelectionMenu } from "./selectionMenu";
import { amountOf, keptOf, quoted, replacedCount } from "./summary";
import "./review.css";

const VIEWS = [
  { value: false, label: "As sent" },
  { value: true, label: "With names" },
];

interface ReviewPanelProps {
  review: Review;
  canSend: boolean;
  onSend(): void;
  onSendWithoutDocuments(): void;
  onBack(): void;
  onRemove(cardKey: string): void;
  /** These two resolve once the preview was read again. */
  /** Only `values`, the spellings that the user saw, go on the never-replace list. */
  onNeverReplace(entityId: string, values: string[]): Promise<void>;
  onRedact(text: string, type: EntityType): Promise<void>;
}

/** Exactly what would go with the question, before it goes. */
export function ReviewPanel({ review, canSend, ...on }: ReviewPanelProps) {
  const [withNames, setWithNames] = useState(false);
  const [unfoldedKey, setUnfoldedKey] = useState<string>();
  const [confirming, setConfirming] = useState<{ cardKey: string; entityId?: string }>();
  const [passed, setPassed] = useState<string[]>([]);
  const amending = useAction();
  const busy = review.preview === "reading";

  const cards = keptOf(review);
  const kept = cards.flatMap(({ parts }) => parts);
  const amount = amountOf(cards);
  const replaced = replacedCount(kept);

  const redact = (text: string, type: EntityType) =>
    amending.run(() => on.onRedact(text, type).then(() => window.getSelection()?.removeAllRanges()));
  const neverReplace = (entityId: string, values: string[]) =>
    amending.run(() =>
      on.onNeverReplace(entityId, values).then(() => {
        setConfirming(undefined);
        setPassed((before) => [...before, ...values.filter((value) => !before.includes(value))]);
      }),
    );

  return (
    <div className="composer review" role="dialog" aria-label="Review what will be sent" aria-busy={busy}>
      <header>
        {busy ? <Spinner /> : <ShieldCheck />}
        <div>
          <b>
            {amount
              ? `${amount} will be sent with this message`
              : "Nothing from your documents is left to send"}
          </b>
          <p className="note">
            {replaced && `${replaced} replaced. `}
            The provider sees "{atPage("document 1", kept[0]?.page)}", never the file name.
          </p>
        </div>
        <Segmented label="How to show the text" choices={VIEWS} value={withNames} onChange={setWithNames} />
      </header>
      <Banner tone="error">{review.failure ?? amending.error}</Banner>
      {passed.length > 0 && (
        <p className="note rvpassed" role="status">
          Now sent as written: {quoted(passed)}. Nothing else was added to this workspace's never-replace
          list; you can take {passed.length === 1 ? "it" : "them"} off in the workspace's settings.
        </p>
      )}

      <div className="review-cards scroll">
        {cards.map(({ key, parts }) => (
          <ExcerptCard
            key={key}
            parts={parts}
            withNames={withNames}
            unfolded={unfoldedKey === key}
            onUnfold={(unfolded) => setUnfoldedKey(unfolded ? key : undefined)}
            onRemove={() => on.onRemove(key)}
            onTextMenu={(event) => openSelectionMenu(event, busy, redact)}
          >
            <ReplacedValues
              excerpts={parts}
              busy={busy}
              confirmingId={confirming?.cardKey === key ? confirming.entityId : undefined}
              onConfirming={(entityId) => {
                setConfirming({ cardKey: key, entityId });
                amending.setError(undefined);
              }}
              onNeverReplace={neverReplace}
            />
          </ExcerptCard>
        ))}
      </div>

      <footer className="cluster">
        <Button variant="primary" disabled={!canSend} onClick={on.onSend}>
          {amount ? `Send with ${amount}` : "Send"}
        </Button>
        <Button onClick={on.onSendWithoutDocuments}>Send without documents</Button>
        <Button variant="quiet" onClick={on.onBack}>
          Back to editing
        </Button>
      </footer>
    </div>
  );
}
