import { X } from "lucide-react";
import type { StoredDocument } from "../../bridge/records";
import { iconOfDocument } from "../../documents/kinds";
import { Button, IconButton, Spinner, Tag } from "../../kit";
import type { Attachments } from "../flow/Attachments";
import type { Attachment } from "../flow/state";

const KEPT_HINT = "Removing it here keeps it in Documents; it just will not be used for this message.";
const WHOLE_HINT =
  "The whole document goes with this message, names replaced. Click to send only the passages that match your question.";
const PASSAGES_HINT =
  "Only the passages that match your question go with this message. Click to send the whole document.";

interface AttachmentTagProps {
  attachment: Attachment;
  document: StoredDocument | undefined;
  actions: Attachments;
  disabled: boolean;
}

export function AttachmentTag({ attachment, document, actions, disabled }: AttachmentTagProps) {
  const { key, name, status, whole = false, scanNote, error } = attachment;
  const Icon = iconOfDocument(document?.mime);
  const failed = status === "failed";
  return (
    <Tag className="attachment" tone={failed ? "warning" : "plain"} data-tip={failed ? error : KEPT_HINT}>
      {status === "reading" ? <Spinner /> : <Icon />}
      <span className="cut">{name}</span>
      {scanNote && (
        <span className="warning" data-tip={scanNote}>
          · read from a scan
        </span>
      )}
      {status === "reading" && <span>· reading…</span>}
      {failed && <span className="cut">· {error || "could not be read"}</span>}
      {status === "ready" && (
        <Button
          aria-pressed={whole}
          data-tip={whole ? WHOLE_HINT : PASSAGES_HINT}
          disabled={disabled}
          onClick={() => actions.setWhole(key, !whole)}
        >
          {whole ? "Whole" : "Passages"}
        </Button>
      )}
      <IconButton
        icon={X}
        label={`Remove attachment ${name}`}
        disabled={disabled}
        onClick={() => actions.remove(key)}
      />
    </Tag>
  );
}
