import { expect, test } from "vitest";
import type { DocumentProgress, Progress, SearchStatus } from "../bridge/records";
import { indexingPhrase, progressPhrase, readingPhrase } from "./folderProgress";

test.each<[Partial<Progress>, string]>([
  [{ phase: "reading", done: 0, total: 0 }, "Nothing new to read."],
  [{ phase: "reading", done: 0, total: 3, current: "a.pdf" }, "Reading 1 of 3: a.pdf"],
  [{ phase: "reading", done: 3, total: 3 }, "Reading 3 of 3"],
  [{ phase: "indexing", done: 12_400, total: 60_000 }, "Indexing 12,400 of 60,000 passages"],
  [{ phase: "done", added: 2, updated: 1 }, "Folder read: 2 added, 1 updated."],
  [{ phase: "done", added: 0, updated: 1 }, "Folder read: 1 updated."],
  [{ phase: "done", added: 0, updated: 0 }, "Up to date with the folder."],
  [{ phase: "stopped", stopped: "cancelled" }, "Stopped. Check the folder to carry on."],
  [{ phase: "stopped", stopped: "That folder cannot be found." }, "That folder cannot be found."],
])("%j reads %j", (progress, phrase) => {
  expect(progressPhrase(progress as Progress)).toBe(phrase);
});

test.each<[Partial<SearchStatus>, string | undefined]>([
  [{ indexing: true, indexed: 12_400, total: 60_000 }, "Indexing 12,400 of 60,000 passages"],
  [{ indexing: true, total: 5 }, "Indexing 0 of 5 passages"],
  [{ indexing: false, indexed: 12_400, total: 60_000 }, undefined],
  [{ indexing: true, indexed: 5, total: 5 }, undefined],
  [{ indexing: true }, undefined],
])("the indexer at %j reads %j", (status, phrase) => {
  expect(indexingPhrase(status as SearchStatus)).toBe(phrase);
});

test("a document being added tells how many of its passages have been read", () => {
  const progress: DocumentProgress = { workspace_id: "w", name: "lease.pdf", read: 1_240, total: 1_500 };
  expect(readingPhrase(progress)).toBe("Finding names: 1,240 of 1,500 passages read");
});
