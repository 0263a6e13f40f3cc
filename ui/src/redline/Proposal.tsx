import { Button, Spinner } from "../kit";
import type { Change, Decisions } from "./useRevision";

interface ProposalProps extends Decisions {
  change: Change<unknown>;
  /** Stands for wording that is empty. */
  deletion?: string;
}

/** A change's new wording, with the choice it still awaits. */
export function Proposal({ change, keep, drop, deletion }: ProposalProps) {
  const { state, text, unknown } = change;
  if (state === "asking")
    return (
      <>
        <Spinner /> Asking…
      </>
    );
  return (
    <>
      <ins>{text || deletion}</ins>
      {state === "pending" && (
        <>
          <Button small variant="primary" onClick={() => keep(change)}>
            Keep
          </Button>
          <Button small onClick={() => drop(change)}>
            Drop
          </Button>
        </>
      )}
      {unknown.length > 0 && (
        <span className="warning" data-tip="The model wrote a placeholder that stands for no name here.">
          {` ⚠ ${unknown.map((token) => `[${token}]`).join(", ")} has no name`}
        </span>
      )}
    </>
  );
}
