import { expect, test } from "vitest";
import type { Progress } from "../bridge/records";
import { progressPhrase } from "./folderProgress";

test.each<[Partial<Progress>, string]>([
  [{ phase: "reading", done: 0, total: 0 }, "Nothing new to read."],
  [{ phase: "reading", done: 0, total: 3, current: "a.pdf" }, "Reading 1 of 3: a.pdf"],
  [{ phase: "reading", done: 3, total: 3 }, "Reading 3 of 3"],
  [{ phase: "done", added: 2, updated: 1 }, "Folder read: 2 added, 1 updated."],
  [{ phase: "done", added: 0, updated: 1 }, "Folder read: 1 updated."],
  [{ phase: "done", added: 0, updated: 0 }, "Up to date with the folder."],
  [{ phase: "stopped", stopped: "cancelled" }, "Stopped. Check the folder to carry on."],
  [{ phase: "stopped", stopped: "That folder cannot be found." }, "That folder cannot be found."],
])("%j reads %j", (progress, phrase) => {
  expect(progressPhrase(progress as Progress)).toBe(phrase);
});
