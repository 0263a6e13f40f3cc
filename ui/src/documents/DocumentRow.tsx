import type { StoredDocument } from "../bridge/records";
import { Button, Card, Checkbox, Row, Spinner } from "../kit";
import { DocumentIcon } from "./DocumentIcon";
import type { DocumentActions, Removal } from "./useDocumentActions";
import { describeDocument, impactMessage } from "./wording";

export function DocumentRow({ document, actions }: { document: StoredDocument; actions: DocumentActions }) {
  const { id, name, mime } = document;
  const removal = actions.removal?.document.id === id ? actions.removal : undefined;
  const rereading = actions.rereadingId === id;

  const control = (
    <>
      {rereading && (
        <span className="cluster note">
          <Spinner />
          Reading again…
        </span>
      )}
      {!rereading && !removal && (
        <Button
          small
          variant="quiet"
          aria-label={`Read ${name} again`}
          data-tip="Read it again with the current name detection"
          disabled={actions.rereadingId !== undefined}
          onClick={() => actions.reread([document])}
        >
          Re-read
        </Button>
      )}
      {removal ? (
        <Button small disabled={removal.running} onClick={() => actions.setRemoval(undefined)}>
          Keep
        </Button>
      ) : (
        <Button
          small
          variant="quiet"
          danger
          aria-label={`Remove ${name}`}
          onClick={() => actions.askToRemove(document)}
        >
          Remove
        </Button>
      )}
    </>
  );

  return (
    <Row
      label={name}
      detail={describeDocument(document)}
      leading={<DocumentIcon mime={mime} />}
      control={control}
    >
      {removal && <Confirmation removal={removal} actions={actions} />}
    </Row>
  );
}

/** The removal may have been started from the folder's list, far above this row. */
function reveal(card: HTMLElement | null): void {
  card?.closest(".row")?.scrollIntoView({ block: "nearest" });
}

function Confirmation({ removal, actions }: { removal: Removal; actions: DocumentActions }) {
  const { document, impact, eraseChatNames, running } = removal;
  return (
    <Card ref={reveal} tone="warning" role="dialog" aria-label={`Remove ${document.name}?`}>
      <p>{impactMessage(impact)}</p>
      {impact.in_chats > 0 && (
        <Checkbox
          checked={eraseChatNames}
          onChange={(eraseChatNames) => actions.setRemoval({ ...removal, eraseChatNames })}
        >
          Erase those {impact.in_chats} too. The chats that used them will show placeholders like [PERSON_1]
          where the names were.
        </Checkbox>
      )}
      <div>
        <Button
          small
          variant="primary"
          danger
          busy={running}
          aria-label={`Confirm removing ${document.name}`}
          onClick={() => actions.remove(removal)}
        >
          Remove for good
        </Button>
      </div>
    </Card>
  );
}
