import { FolderSearch } from "lucide-react";
import { useState } from "react";
import { core } from "../bridge/commands";
import type { Folder, Progress, StoredDocument, Workspace } from "../bridge/records";
import { CompactFolderStatus } from "../documents/FolderStatus";
import { useDocuments } from "../documents/useDocuments";
import { Banner, Button, EmptyState, Notices, Page, Rows, SearchField } from "../kit";
import { counted } from "../lib/text";
import { useAction } from "../lib/useAction";
import { PdfViewer, type Viewing } from "../pdf/PdfViewer";
import { Result } from "./Result";
import { markingPattern } from "./snippet";
import { useSearch } from "./useSearch";
import "./find.css";

const RECENT_COUNT = 12;

interface FindScreenProps {
  workspace: Workspace;
  folder: Folder | undefined;
  progress: Progress | undefined;
  onAsk(document: StoredDocument, question?: string): void;
  onChooseFolder(): void;
}

export function FindScreen({ workspace, folder, progress, onAsk, onChooseFolder }: FindScreenProps) {
  const [typed, setTyped] = useState("");
  const query = typed.trim();
  const { results, searching, error } = useSearch(workspace.id, query);
  const list = useDocuments(workspace.id, progress);
  const documents = list.error ? [] : list.value;
  const [viewing, view] = useState<Viewing>();
  const opening = useAction();

  const recent = documents
    ?.slice(0, RECENT_COUNT)
    .map((document) => ({ document, passages: [], name_match: false }));
  const shown = results?.found ?? recent ?? [];
  const pattern = results && markingPattern(results.query);
  const ask = (document: StoredDocument) => onAsk(document, query || undefined);
  const open = ({ id }: StoredDocument, reveal: boolean) =>
    opening.run(() => core.documentOpen({ workspace_id: workspace.id, id, reveal }));

  return (
    <>
      <Page>
        <div className="find-search stack">
          <SearchField
            autoFocus
            label="Describe the document"
            placeholder="Describe the document you are looking for…"
            value={typed}
            onChange={(text) => {
              setTyped(text);
              opening.setError(undefined);
            }}
          >
            {searching && <span className="note">Searching…</span>}
          </SearchField>
          <p className="note">
            {documents &&
              `${counted(documents.length, "document")} in ${workspace.name}. Searched on this computer by what they say; nothing is sent.`}
          </p>
        </div>
        {progress && <CompactFolderStatus progress={progress} />}
        <Notices>
          <Banner tone="error">{opening.error ?? error}</Banner>
        </Notices>
        {documents?.length === 0 && !progress && (
          <NothingYet onChooseFolder={folder ? undefined : onChooseFolder} />
        )}
        {results?.found.length === 0 && !searching && (
          <p role="status" className="find-nothing">
            Nothing in this workspace matches that. Try other words, or describe what the document says rather
            than what it is called.
          </p>
        )}
        {!results && shown.length > 0 && <h3 className="find-heading">Recent</h3>}
        {shown.length > 0 && (
          <Rows role="list" aria-label="Documents found">
            {shown.map((found) => (
              <Result
                key={found.document.id}
                found={found}
                pattern={pattern}
                onAsk={() => ask(found.document)}
                onView={(passage) =>
                  view({ document: found.document, page: passage?.page, passage: passage?.text })
                }
                onOpen={(reveal) => open(found.document, reveal)}
              />
            ))}
          </Rows>
        )}
      </Page>
      {viewing && <PdfViewer {...viewing} onClose={() => view(undefined)} onAsk={ask} />}
    </>
  );
}

function NothingYet({ onChooseFolder }: { onChooseFolder?(): void }) {
  const action = onChooseFolder && (
    <Button variant="primary" onClick={onChooseFolder}>
      Choose a documents folder
    </Button>
  );
  return (
    <EmptyState icon={FolderSearch} title="Nothing to search yet" action={action}>
      Point this workspace at a folder of documents, and every file in it is read on this computer, ready to
      find and to chat about.
    </EmptyState>
  );
}
