import { ChevronRight } from "lucide-react";
import type { ReactNode } from "react";
import type { Progress } from "../bridge/records";
import { Button, ProgressBar } from "../kit";
import { counted } from "../lib/text";
import { isRunning, progressPercent, progressPhrase } from "./folderProgress";
import "./FolderStatus.css";

interface StatusProps {
  progress: Progress;
  onStop(): void;
  /** For a document whose file has gone. */
  onRemove(documentId: string): void;
}

/** How far the folder has been read, and the files that need a look. */
export function FolderStatus({ progress, onStop, onRemove }: StatusProps) {
  const { failed, skipped, missing } = progress;
  return (
    <div className="folder-status stack">
      <ProgressLine progress={progress} onStop={onStop} />
      <Files one="file could not be read" many="files could not be read">
        {failed.map(withReason)}
      </Files>
      <Files one="file left out" many="files left out">
        {skipped.map(withReason)}
      </Files>
      <Files open one="file is no longer in the folder" many="files are no longer in the folder">
        {missing.map(({ document_id, path }) => (
          <li key={document_id}>
            <span>{path}</span>
            <Button variant="link" danger onClick={() => onRemove(document_id)}>
              Remove from workspace
            </Button>
          </li>
        ))}
      </Files>
    </div>
  );
}

/** Only the phrase and the bar, and nothing once all has gone well. */
export function CompactFolderStatus({ progress }: { progress: Progress }) {
  if (!isRunning(progress) && progress.failed.length === 0) return null;
  return (
    <div className="folder-status stack">
      <ProgressLine progress={progress} />
    </div>
  );
}

function ProgressLine({ progress, onStop }: { progress: Progress; onStop?(): void }) {
  const running = isRunning(progress);
  return (
    <>
      <div className="folder-phrase">
        <span role="status">{progressPhrase(progress)}</span>
        {running && onStop && (
          <Button variant="link" danger onClick={onStop}>
            Stop
          </Button>
        )}
      </div>
      {running && <ProgressBar label="Reading the folder" percent={progressPercent(progress)} />}
    </>
  );
}

function withReason({ name, reason }: Progress["failed"][number], index: number) {
  return (
    <li key={index}>
      <span>
        {name} <span className="note">{reason}</span>
      </span>
    </li>
  );
}

function Files({
  one,
  many,
  open,
  children,
}: {
  one: string;
  many: string;
  open?: boolean;
  children: ReactNode[];
}) {
  if (children.length === 0) return null;
  return (
    <details className="folder-files" open={open}>
      <summary>
        <ChevronRight />
        {counted(children.length, one, many)}
      </summary>
      <ul className="scroll">{children}</ul>
    </details>
  );
}
