import { type ReactNode, useState } from "react";
import { Banner, Button, ConfirmDialog } from "../kit";
import { AskBox } from "./AskBox";
import type { RedlineProps, Revision } from "./useRevision";
import "../documents/bar.css";

interface RevisionFrameProps<Place extends object> extends RedlineProps {
  revision: Revision<Place>;
  badge?: ReactNode;
  /** The first sentence of the status line, before any change. */
  invitation: string;
  /** As in "Save as {formats} first". */
  formats: string;
  saveButtons: ReactNode;
  /** Shown over the document, under the bar, with the errors and notes. */
  notice?: ReactNode;
  error?: string;
  children: ReactNode;
}

/** What surrounds a document that is being revised: the bar, the notices, the ask box, the way out. */
export function RevisionFrame<Place extends object>(props: RevisionFrameProps<Place>) {
  const { opened, providerName, onClose, revision, invitation, formats } = props;
  const { changes, kept, savedMessage, askBox } = revision;
  const [leaving, setLeaving] = useState(false);

  const undecided = changes.length - kept.length;
  const status =
    changes.length === 0
      ? `${invitation} Requests go to ${providerName || "the model"} with names replaced, and are logged.`
      : `${kept.length} kept${undecided > 0 ? `, ${undecided} to decide` : ""}.`;

  return (
    <>
      <header className="document-bar redline-bar">
        <div className="document-title">
          <span className="cluster">
            <b className="cut" data-tip={opened.name}>
              {opened.name}
            </b>
            {props.badge}
          </span>
          <span className="note" role="status">
            {savedMessage ?? status}
          </span>
        </div>
        <Button small onClick={() => (kept.length > 0 && !savedMessage ? setLeaving(true) : onClose())}>
          Other document
        </Button>
        {props.saveButtons}
      </header>
      <div className="redline-notices">
        <Banner tone="error">{props.error ?? revision.error}</Banner>
        <Banner tone="warning">{revision.note}</Banner>
        {props.notice}
      </div>
      {props.children}
      {askBox && <AskBox key={askBox.id} {...askBox} />}
      {leaving && (
        <ConfirmDialog
          title="Leave without saving?"
          confirmLabel="Leave"
          onConfirm={onClose}
          onCancel={() => setLeaving(false)}
        >
          The changes you kept are not saved. Save as {formats} first to keep them.
        </ConfirmDialog>
      )}
    </>
  );
}
