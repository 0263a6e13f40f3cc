import type { ComponentProps, ReactNode } from "react";
import type { StoredDocument } from "../../bridge/records";
import { iconOfDocument, kindOfDocument } from "../../documents/kinds";
import { Checkbox, Segmented } from "../../kit";
import { counted, folderOf } from "../../lib/text";
import type { Attachments } from "../flow/Attachments";
import type { Attachment } from "../flow/state";

function describe({ mime, pages, source_path }: StoredDocument): string {
  const folder = folderOf(source_path);
  return [kindOfDocument(mime), pages && counted(pages, "page"), folder].filter(Boolean).join(" · ");
}

interface RowProps extends ComponentProps<typeof Checkbox> {
  name: string;
  mime: string | undefined;
  line: ReactNode;
}

function Row({ name, mime, line, children, ...checkbox }: RowProps) {
  const Icon = iconOfDocument(mime);
  return (
    <div className="picker-row">
      <Checkbox aria-label={`Use ${name}`} {...checkbox}>
        <Icon />
        <span className="cut">
          <b className="cut">{name}</b>
          <span className="note cut">{line}</span>
        </span>
      </Checkbox>
      {children}
    </div>
  );
}

export function OtherRow({ document, onChoose }: { document: StoredDocument; onChoose(): void }) {
  return (
    <Row
      name={document.name}
      mime={document.mime}
      line={describe(document)}
      checked={false}
      onChange={onChoose}
    />
  );
}

export function ChosenRow(props: {
  attachment: Attachment;
  document?: StoredDocument;
  actions: Attachments;
}) {
  const { attachment, document, actions } = props;
  const { key, name, status, error, whole = false } = attachment;
  const lines = {
    reading: "Reading on this computer…",
    failed: <span className="warning">{error || "Could not be read"}</span>,
    ready: document ? describe(document) : "Added just now",
  };
  const pages = document?.pages ? `${counted(document.pages, "page")}, ` : "";
  const amounts = [
    { value: false, label: "Passages", hint: "Only the passages that match your question" },
    { value: true, label: "Whole", hint: `All of it, ${pages}names replaced` },
  ];
  return (
    <Row
      name={name}
      mime={document?.mime}
      line={lines[status]}
      checked
      disabled={status === "reading"}
      onChange={() => actions.remove(key)}
    >
      {status === "ready" && (
        <Segmented
          label={`What to send from ${name}`}
          choices={amounts}
          value={whole}
          onChange={(chosen) => actions.setWhole(key, chosen)}
        />
      )}
    </Row>
  );
}
