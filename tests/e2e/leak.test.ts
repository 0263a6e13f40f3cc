// After a day's work on planted secrets, none is anywhere but in the user's own files.

import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { expect, test } from "./harness";
import { writeDocument, writeText } from "./harness/files";
import { GOOD_KEY, StubProvider } from "./harness/provider";
import { highlight, suggest } from "./harness/redline";
import { createVault, PASSPHRASE, unlock } from "./harness/vault";

const NAMES = ["ottoline", "zabriskie", "quillfeather", "marrowgate", "7946 0958"];
const SECRETS = [...NAMES, PASSPHRASE, GOOD_KEY];
const LETTER = [
  "The tenant, Mrs Ottoline Zabriskie, pays the rent for Marrowgate within thirty days.",
  "Notices go to rent@quillfeather.example or +44 20 7946 0958.",
];

/** Those of `secrets` that stand in `bytes` as UTF-8 or UTF-16, in any case. */
function foundIn(bytes: Buffer, secrets = SECRETS): string[] {
  // Without its zero bytes, ASCII in UTF-16 of either order reads as ASCII.
  const text = bytes.toString("latin1").replaceAll("\0", "").toLowerCase();
  return secrets.filter((secret) => text.includes(secret));
}

/** The web view's processes may still be ending, and removing their journals. */
function contentOf(path: string): Buffer {
  try {
    return readFileSync(path);
  } catch (error) {
    if ((error as NodeJS.ErrnoException).code !== "ENOENT") throw error;
    return Buffer.alloc(0);
  }
}

/** The files below `folder` that hold a secret in their bytes or their path. */
function filesWithSecrets(folder: string): string[] {
  return readdirSync(folder, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => join(entry.parentPath, entry.name))
    .filter((path) => foundIn(Buffer.concat([Buffer.from(path), contentOf(path)])).length > 0);
}

test("no planted secret reaches the provider, the disk or the output", async ({ app }) => {
  const workspace_id = await createVault(app);
  const provider = await StubProvider.start();
  await provider.addTo(app);
  await app.call("dict_redact", { workspace_id, value: "Marrowgate", type: "MISC" });
  const own = [
    writeText(app, "own/letter.txt", LETTER.join("\n")),
    await writeDocument(app, "own/Zabriskie.docx", LETTER),
    await writeDocument(app, "own/Zabriskie.pdf", LETTER),
  ];
  for (const path of own) await app.call("document_add", { workspace_id, path });
  await app.restart();
  await unlock(app);

  provider.answers(["[PERSON_1] pays within thirty days."]);
  await expect.poll(() => app.text("select")).toBe("large");
  await app.type("Message", "When does Ottoline Zabriskie pay the rent for Marrowgate?");
  await app.press("Enter");
  await app.click("Send with");
  await app.waitForText("Zabriskie pays within thirty days.");

  for (const [name, button] of [
    ["Zabriskie.docx", "Save as Word…"],
    ["Zabriskie.pdf", "Save as PDF…"],
  ] as const) {
    await app.click("Edit a document");
    await app.click(name);
    await highlight(app, "thirty days");
    await suggest(app, "give Ottoline Zabriskie longer");
    await app.click("Keep");
    own.push(app.path("own", `Revised ${name}`));
    await app.answerDialog(app.path("own", `Revised ${name}`));
    await app.click(button);
    await app.waitForText("The original is unchanged.");
    await app.click("Other document");
  }
  for (const format of ["json", "pdf"]) {
    await app.answerDialog(app.path(`audit.${format}`));
    await app.call("audit_export", { workspace_id, format });
  }

  // Ended with the vault open, so that no lock tidies up first.
  await app.desktop.end(app.driver.process);
  expect(provider.bodies).toHaveLength(3);
  const received = Buffer.concat(provider.received);
  expect(foundIn(received)).toEqual([GOOD_KEY]);
  expect(foundIn(Buffer.from(app.desktop.log))).toEqual([]);
  // The home folder holds the vault, the data folder, the web view's cache and the temporary folder.
  expect(filesWithSecrets(app.desktop.home).toSorted()).toEqual(own.toSorted());
});
