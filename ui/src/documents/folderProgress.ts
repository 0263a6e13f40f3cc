import type { DocumentProgress, Progress, SearchStatus } from "../bridge/records";
import { formatNumber } from "../lib/locale";

export function isRunning({ phase }: Progress): boolean {
  return phase !== "done" && phase !== "stopped";
}

/** Where the reading of a folder stands, in one line. */
export function progressPhrase(progress: Progress): string {
  const { done, total, current, added, updated } = progress;
  switch (progress.phase) {
    case "scanning":
      return "Looking through the folder…";
    case "reading":
      if (total === 0) return "Nothing new to read.";
      return `Reading ${Math.min(done + 1, total)} of ${total}${current ? `: ${current}` : ""}`;
    case "indexing":
      return indexedPhrase(done, total);
    case "done": {
      const changes = [added && `${added} added`, updated && `${updated} updated`].filter(Boolean);
      return changes.length > 0 ? `Folder read: ${changes.join(", ")}.` : "Up to date with the folder.";
    }
    case "stopped":
      return stoppedPhrase(progress.stopped);
  }
}

function stoppedPhrase(reason: string | undefined): string {
  if (reason === "cancelled") return "Stopped. Check the folder to carry on.";
  if (reason === "locked")
    return "Paused while the vault was locked. It carries on the next time you unlock.";
  return reason || "Stopped.";
}

/** How full the bar is. Never empty, so that it shows that something runs. */
export function progressPercent({ phase, done, total }: Progress): number {
  if (phase === "scanning") return 8;
  return Math.max(total > 0 ? Math.min(done / total, 1) * 100 : 0, 2);
}

function indexedPhrase(done: number, total: number): string {
  return `Indexing ${formatNumber(Math.min(done, total))} of ${formatNumber(total)} passages`;
}

/** How far the reading of a document being added has come, in one line. */
export function readingPhrase({ read, total }: DocumentProgress): string {
  return `Finding names: ${formatNumber(Math.min(read, total))} of ${formatNumber(total)} passages read`;
}

/** The background indexer's line, while it runs and passages are left; else nothing. */
export function indexingPhrase(status: SearchStatus | undefined): string | undefined {
  if (!status?.indexing || status.total === undefined) return undefined;
  const indexed = status.indexed ?? 0;
  return indexed < status.total ? indexedPhrase(indexed, status.total) : undefined;
}

/** The same as a share of the bar, never empty. */
export function indexingPercent({ indexed = 0, total = 0 }: SearchStatus): number {
  return Math.max(total > 0 ? Math.min(indexed / total, 1) * 100 : 0, 2);
}
