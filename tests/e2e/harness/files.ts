// Documents for the window's tests, made on the spot.

import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, extname } from "node:path";
import type { App } from "./app";

/** Writes into the home folder and gives the path. */
export function writeText(app: App, name: string, text: string): string {
  const path = app.path(name);
  mkdirSync(dirname(path), { recursive: true });
  writeFileSync(path, text);
  return path;
}

/** Has the application write a PDF or a Word file, so a vault must be open. Gives the path. */
export async function writeDocument(app: App, name: string, paragraphs: string[]): Promise<string> {
  const path = app.path(name);
  mkdirSync(dirname(path), { recursive: true });
  await app.answerDialog(path);
  const blocks = paragraphs.map((text) => ({ kind: "paragraph", runs: [{ text }] }));
  await app.call("text_export", { suggested_name: "document", format: extname(name).slice(1), blocks });
  return path;
}

/** Paragraphs that name nobody; about fifteen fill a page. */
export function filler(count: number): string[] {
  const clause =
    "the parties shall act in good faith, keep proper records of what they agree, and give one another such help as may reasonably be asked for in carrying out what is written here, each at its own cost and without needless delay.";
  return Array.from({ length: count }, (_, index) => `Under clause ${index + 1}, ${clause}`);
}

/**
 * Puts an `xdg-open` in the home folder that only notes what it was asked to open. Gives the environment
 * that puts it first, for `app.restart`, and a function that gives the files opened so far.
 */
export function fakeOpener(app: App) {
  const opened = app.path("opened.txt");
  const opener = writeText(app, "bin/xdg-open", `#!/bin/sh\necho "$@" >> '${opened}'\n`);
  chmodSync(opener, 0o755);
  return {
    env: { PATH: `${dirname(opener)}:${process.env.PATH}` },
    opened: () => (existsSync(opened) ? readFileSync(opened, "utf8").trim().split("\n") : []),
  };
}
