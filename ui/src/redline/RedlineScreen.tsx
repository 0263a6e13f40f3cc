import { FilePen, FolderOpen } from "lucide-react";
import { useState } from "react";
import { core } from "../bridge/commands";
import { ignore } from "../bridge/errors";
import type { RedlineOpened, StoredDocument } from "../bridge/records";
import { DocumentIcon } from "../documents/DocumentIcon";
import { isPdf, isWord } from "../documents/kinds";
import { useStoredCopy } from "../documents/StoredCopy";
import { useDocuments } from "../documents/useDocuments";
import { Banner, Button, EmptyState, Page, Spinner, WindowedList } from "../kit";
import { useAction } from "../lib/useAction";
import { PdfRedline } from "./pdf/PdfRedline";
import type { RedlineProps } from "./useRevision";
import { WordRedline } from "./word/WordRedline";
import "./redline.css";

interface RedlineScreenProps extends Pick<RedlineProps, "model" | "providerName"> {
  workspaceId: string;
  onAdded(): void;
}

export function RedlineScreen({ workspaceId: workspace_id, onAdded, ...provider }: RedlineScreenProps) {
  const list = useDocuments(workspace_id, undefined);
  const offered = list.value?.filter(({ mime }) => isWord(mime) || isPdf(mime));
  const [open, setOpen] = useState<{ document: RedlineProps["document"]; opened: RedlineOpened }>();
  const [activity, setActivity] = useState<string>();
  const action = useAction();
  const storedCopy = useStoredCopy("Open the one there");

  async function openDocument({ id }: StoredDocument) {
    setActivity("Opening…");
    const document = { workspace_id, document_id: id };
    setOpen({ document, opened: await core.redlineOpen(document) });
  }

  async function openFile() {
    setActivity(undefined);
    const path = (await core.documentPick().catch(ignore))?.path;
    if (!path) return;
    if (!/\.(docx|pdf)$/i.test(path)) return action.setError("Choose a Word document (.docx) or a PDF.");
    const choice = await storedCopy.choose(workspace_id, path);
    if (!choice) return;
    if (choice !== "add") return openDocument(choice);
    setActivity("Reading the document…");
    const added = await core.documentAdd({ workspace_id, path });
    list.update((old = []) => [added, ...old]);
    onAdded();
    await openDocument(added);
  }

  if (open) {
    const Redline = open.opened.kind === "pdf" ? PdfRedline : WordRedline;
    return <Redline {...open} {...provider} onClose={() => setOpen(undefined)} />;
  }

  return (
    <Page
      title="Edit a document"
      lead="Highlight text in a Word document or a PDF and describe the change. It comes back in place, to keep or drop. A Word document saves as a copy with tracked changes; a PDF as a copy with the changes in it. Only the passage and the text around it are sent, with names replaced."
      notices={<Banner tone="error">{action.error ?? list.error}</Banner>}
    >
      {storedCopy.dialog}
      <div className="cluster">
        <Button
          variant="primary"
          icon={FolderOpen}
          disabled={action.busy}
          onClick={() => action.run(openFile)}
        >
          Open a Word or PDF file…
        </Button>
        {action.busy && activity && (
          <span className="cluster note">
            <Spinner />
            {activity}
          </span>
        )}
      </div>
      {!offered && !list.error && <p className="muted">Loading…</p>}
      {offered?.length === 0 && (
        <EmptyState icon={FilePen}>
          No Word documents or PDFs in this workspace yet. Open one from this computer to start.
        </EmptyState>
      )}
      {!!offered?.length && (
        <WindowedList items={offered} rowHeight={55} className="redline-list">
          {(document) => (
            <button
              key={document.id}
              type="button"
              className="row row-line"
              disabled={action.busy}
              onClick={() => action.run(() => openDocument(document))}
            >
              <DocumentIcon mime={document.mime} />
              <span className="cut">{document.name}</span>
            </button>
          )}
        </WindowedList>
      )}
    </Page>
  );
}
