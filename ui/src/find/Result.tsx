import { ExternalLink, Eye, FolderOpen, MessageSquare } from "lucide-react";
import type { Found } from "../bridge/records";
import { DocumentIcon } from "../documents/DocumentIcon";
import { isPdf } from "../documents/kinds";
import { describeDocument } from "../documents/wording";
import { Button, IconButton, Marked, Row } from "../kit";
import { folderOf } from "../lib/text";
import { snippetOf } from "./snippet";

type Passage = Found["passages"][number];

interface ResultProps {
  found: Omit<Found, "score">;
  pattern: RegExp | undefined;
  onAsk(): void;
  onView(passage: Passage | undefined): void;
  onOpen(reveal: boolean): void;
}

export function Result({ found, pattern, onAsk, onView, onOpen }: ResultProps) {
  const { document, passages, name_match } = found;
  const { name, mime, source_path } = document;

  const control = (
    <>
      <Button small variant="quiet" icon={MessageSquare} onClick={onAsk}>
        Ask in chat
      </Button>
      {isPdf(mime) && (
        <IconButton
          small
          icon={Eye}
          label={`View ${name}`}
          data-tip="View here"
          onClick={() => onView(passages[0])}
        />
      )}
      {source_path && (
        <>
          <IconButton
            small
            icon={ExternalLink}
            label={`Open ${name}`}
            data-tip="Open in its own app"
            onClick={() => onOpen(false)}
          />
          <IconButton
            small
            icon={FolderOpen}
            label={`Show ${name} in its folder`}
            data-tip="Show in its folder"
            onClick={() => onOpen(true)}
          />
        </>
      )}
    </>
  );

  return (
    <Row
      role="listitem"
      className="find-result"
      label={name}
      detail={[folderOf(source_path), describeDocument(document)].filter(Boolean).join(" · ")}
      leading={<DocumentIcon mime={mime} />}
      control={control}
    >
      {passages.map((passage) => {
        const { chunk_id, page, text } = passage;
        const snippet = snippetOf(text, pattern);
        return isPdf(mime) ? (
          <button
            key={chunk_id}
            type="button"
            className="find-passage"
            aria-label={`Show this passage${page ? ` on page ${page}` : ""} of ${name}`}
            onClick={() => onView(passage)}
          >
            <Marked pieces={snippet} /> ·{" "}
            <span className="find-place">{page ? `Show on page ${page}` : "Show in the PDF"}</span>
          </button>
        ) : (
          <p key={chunk_id} className="find-passage">
            <Marked pieces={snippet} />
            {page && ` · page ${page}`}
          </p>
        );
      })}
      {passages.length === 0 && name_match && <p className="find-passage">Matched by its file name.</p>}
    </Row>
  );
}
