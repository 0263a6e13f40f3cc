import { Files, Folder as FolderIcon, Plus, RefreshCw } from "lucide-react";
import { useEffect, useState } from "react";
import { events } from "../bridge/commands";
import type { DocumentProgress, Folder, Progress, SearchStatus, StoredDocument } from "../bridge/records";
import {
  Banner,
  Button,
  Dock,
  EmptyState,
  Notices,
  Page,
  ProgressBar,
  Row,
  Rows,
  Spinner,
  WindowedList,
} from "../kit";
import { classes } from "../lib/classes";
import { dateFormat } from "../lib/locale";
import { DocumentRow } from "./DocumentRow";
import { FolderStatus } from "./FolderStatus";
import { indexingPercent, indexingPhrase, isRunning, readingPhrase } from "./folderProgress";
import { useDocumentActions } from "./useDocumentActions";
import { useDocuments } from "./useDocuments";
import { watchSearch } from "./watchSearch";
import "./documents.css";

interface DocumentsScreenProps {
  workspaceId: string;
  folder: Folder | undefined;
  progress: Progress | undefined;
  onChanged(): void;
  onChooseFolder(): void;
}

const LEAD =
  "Indexed on this computer. Passages, or a whole document when you choose, are sent only after names are replaced, and only once you have seen them.";

const dateAndTime = dateFormat({ dateStyle: "medium", timeStyle: "short" });

export function DocumentsScreen({
  workspaceId,
  folder,
  progress,
  onChanged,
  onChooseFolder,
}: DocumentsScreenProps) {
  const list = useDocuments(workspaceId, progress);
  const documents = list.value ?? [];
  const withId = (id: string | undefined) => documents.find((document) => document.id === id);
  const actions = useDocumentActions(workspaceId, () => {
    list.reload();
    onChanged();
  });
  const { addingName } = actions;

  function removeMissing(id: string) {
    const document = withId(id);
    if (document) actions.askToRemove(document);
  }

  return (
    <Page title="Documents" lead={LEAD}>
      <Rows className="folder-box">
        <FolderRow
          folder={folder}
          running={!!progress && isRunning(progress)}
          onCheck={actions.checkFolder}
          onChoose={onChooseFolder}
        />
        {progress && (
          <FolderStatus progress={progress} onStop={actions.stopFolder} onRemove={removeMissing} />
        )}
        {!(progress && isRunning(progress)) && (
          <IndexingStatus workspaceId={workspaceId} documents={list.value} />
        )}
      </Rows>
      <Notices>
        <Banner tone="error">{actions.error ?? list.error}</Banner>
        <Banner tone="status">{actions.status}</Banner>
      </Notices>
      {actions.dialog}
      {addingName && <AddingRow workspaceId={workspaceId} name={addingName} />}
      {documents.length > 0 && (
        <WindowedList items={documents} rowHeight={71} pinned={withId(actions.removal?.document.id)}>
          {(document) => <DocumentRow key={document.id} document={document} actions={actions} />}
        </WindowedList>
      )}
      {list.value?.length === 0 && !addingName && (
        <Rows>
          <EmptyState icon={Files}>
            No documents yet. Add a PDF, Word, Excel, email or text file and its passages become available to
            your questions in this workspace.
          </EmptyState>
        </Rows>
      )}
      <Dock>
        <div className="cluster">
          <Button variant="primary" icon={Plus} busy={!!addingName} onClick={actions.add}>
            {addingName ? "Adding…" : "Add a document"}
          </Button>
          {documents.length > 1 && (
            <Button disabled={actions.rereadingId !== undefined} onClick={() => actions.reread(documents)}>
              Re-read all
            </Button>
          )}
        </div>
      </Dock>
      <p className="note">
        Re-read a document after an update to name detection: it is read again from the stored original, and
        names it no longer produces leave the dictionary. Removing a document deletes the original and every
        passage of it from the vault. Names that appeared only in it leave the dictionary too. A name another
        document still uses stays; a name sent in a chat stays unless you choose to erase it.
      </p>
    </Page>
  );
}

/** How far the background indexer has come, while it runs; asked again whenever the list changes. */
function IndexingStatus({ workspaceId, documents }: { workspaceId: string; documents?: StoredDocument[] }) {
  const [status, setStatus] = useState<SearchStatus>();
  // biome-ignore lint/correctness/useExhaustiveDependencies: a new list may mean new passages to index
  useEffect(() => watchSearch(workspaceId, setStatus), [workspaceId, documents]);
  const phrase = indexingPhrase(status);
  if (!status || !phrase) return null;
  return (
    <div className="folder-status stack">
      <div className="folder-phrase">
        <span role="status">{phrase}</span>
      </div>
      <ProgressBar label="Indexing for search by meaning" percent={indexingPercent(status)} />
    </div>
  );
}

/** The document being added, and how many of its passages have been read so far. */
function AddingRow({ workspaceId, name }: { workspaceId: string; name: string }) {
  const [progress, setProgress] = useState<DocumentProgress>();
  useEffect(() => {
    const subscription = events.documentProgress((told) => {
      if (told.workspace_id === workspaceId && told.name === name) setProgress(told);
    });
    return subscription.end;
  }, [workspaceId, name]);
  const spinner = (
    <span className="document-icon">
      <Spinner />
    </span>
  );
  const detail = progress ? readingPhrase(progress) : "Reading, finding names and indexing on this computer…";
  return (
    <div className="stack">
      <Rows>
        <Row label={name} detail={detail} leading={spinner} />
      </Rows>
      {progress && (
        <ProgressBar label="Finding names" percent={Math.max((progress.read / progress.total) * 100, 2)} />
      )}
    </div>
  );
}

interface FolderRowProps {
  folder: Folder | undefined;
  running: boolean;
  onCheck(): void;
  onChoose(): void;
}

function FolderRow({ folder, running, onCheck, onChoose }: FolderRowProps) {
  const icon = (
    <span className="document-icon">
      <FolderIcon />
    </span>
  );
  if (!folder) {
    return (
      <Row
        label="No documents folder"
        detail="Point this workspace at a folder and every document in it is read and kept up to date."
        leading={icon}
        control={
          <Button small onClick={onChoose}>
            Choose a folder
          </Button>
        }
      />
    );
  }
  const kept = folder.keep_copies ? "Encrypted copies kept in the vault" : "Originals left in the folder";
  return (
    <Row
      label={folder.path}
      detail={folder.checked_at ? `${kept} · checked ${dateAndTime(folder.checked_at)}` : kept}
      leading={icon}
      control={
        <Button
          small
          icon={RefreshCw}
          className={classes(running && "folder-checking")}
          disabled={running}
          onClick={onCheck}
        >
          Check folder
        </Button>
      }
    />
  );
}
