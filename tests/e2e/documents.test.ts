import { rmSync } from "node:fs";
import { expect, test, until } from "./harness";
import { writeText } from "./harness/files";
import { photograph } from "./harness/looks";
import { StubProvider } from "./harness/provider";
import { createVault, createWorkingVault } from "./harness/vault";

test("documents are added, read again, and removed when their file has gone", async ({ app }) => {
  const workspace_id = await createWorkingVault(app);
  await app.reload();
  await app.click("Documents");
  await app.waitForText("No documents yet.");
  await photograph(app, "documents/empty");

  await app.answerDialog(writeText(app, "broken.pdf", "not a PDF"));
  await app.click("Add a document");
  await expect.poll(() => app.text("[role=alert]")).toMatch(/^broken\.pdf: /);
  await app.answerDialog(writeText(app, "letter.txt", "Write to ann@example.com."));
  await app.click("Add a document");
  await app.waitForText("1 identity found");
  expect(await app.texts("[role=alert]")).toEqual([]);

  const memo = writeText(app, "Client/memo.txt", "Copy ann@example.com and bob@example.com.");
  writeText(app, "Client/broken.docx", "not a Word file");
  await app.call("folder_set", { workspace_id, path: app.path("Client"), keep_copies: true });
  await app.click("Settings");
  await app.click("Documents");
  await app.click("Check folder");
  await app.waitForText("Folder read: 1 added.");
  await app.waitForText("2 identities found");
  await app.click("1 file could not be read");
  await app.waitForText("broken.docx");
  await app.click("Re-read all");
  await app.waitForText("Read 2 documents again with the current detection. The dictionary did not change.");

  rmSync(memo);
  await app.click("Check folder");
  await app.waitForText("Up to date with the folder.");
  await app.click("Remove from workspace");
  await app.waitForText(
    "1 name appears only in this document and will be erased from the dictionary. 1 name stays because another document uses it.",
  );
  await photograph(app, "documents/removing");
  await app.click("Remove for good");
  await app.waitForText(
    "Removed memo.txt. 1 name erased from the dictionary. 1 name kept for other documents.",
  );
  await expect.poll(() => app.texts(".windowed-block b")).toEqual(["letter.txt"]);
  await expect.poll(() => app.text("nav, aside")).toMatch(/Documents 1/);
});

test("a file added twice is stored again only when the user says so", async ({ app }) => {
  const workspace_id = await createWorkingVault(app);
  const lease = writeText(app, "Lease.txt", "The rent is due on the first day of the month.");
  const copy = writeText(app, "Copies/Lease (1).txt", "The rent is due on the first day of the month.");
  await app.call("document_add", { workspace_id, path: lease });
  await app.reload();
  const stored = async () => (await app.call<unknown[]>("document_list", { workspace_id })).length;

  await app.click("Documents");
  await app.answerDialog(copy);
  await app.click("Add a document");
  await app.waitForText("Lease (1).txt is already in this workspace");
  await app.waitForText("The same file, as “Lease.txt”, is stored here already.");
  await photograph(app, "documents/already-there");
  await app.click("Keep the one there");
  expect(await stored()).toBe(1);

  // In the chat, the stored one can stand in for it.
  await app.click("New chat");
  await app.answerDialog(lease);
  await app.click("Choose documents");
  await app.click("Add a new file…");
  await app.click("Use the one there");
  await expect.poll(() => app.texts(".attachment")).toEqual([expect.stringContaining("Lease.txt")]);
  expect(await stored()).toBe(1);

  await app.click("Documents");
  await app.answerDialog(copy);
  await app.click("Add a document");
  await app.click("Add it again");
  await expect.poll(stored).toBe(2);
});

test("a folder being read can be stopped, and carries on when checked again", async ({ app }) => {
  const workspace_id = await createWorkingVault(app);
  const count = 100;
  for (let index = 1; index <= count; index++) writeText(app, `Folder/note-${index}.txt`, `Note ${index}.`);
  await app.call("folder_set", { workspace_id, path: app.path("Folder"), keep_copies: false });
  // Opening the vault sets every folder reading.
  await app.reload();
  await app.click("Documents");
  await app.waitForText("Reading ");
  await app.click("Stop");
  await app.waitForText("Stopped. Check the folder to carry on.");
  await photograph(app, "documents/stopped");
  const stored = (await app.call<unknown[]>("document_list", { workspace_id })).length;
  expect(stored).toBeLessThan(count);

  await app.click("Check folder");
  await app.waitForText(`Folder read: ${count - stored} added.`);
});

test("a name sent in a chat leaves the dictionary with its document when the user asks", async ({ app }) => {
  const workspace_id = await createVault(app);
  const provider_id = await (await StubProvider.start()).addTo(app);
  const path = writeText(app, "letter.txt", "Write to ann@example.com.");
  await app.call("document_add", { workspace_id, path });
  const { id: conversation_id } = await app.call<{ id: string }>("conversation_create", { workspace_id });
  const question = { conversation_id, provider_id, model: "large", chunk_ids: [], whole_document_ids: [] };
  await app.call("chat_send", { ...question, text: "Is ann@example.com the tenant?" });
  await until("the answer", async () =>
    JSON.stringify(await app.call("audit_list", { workspace_id })).includes("completed"),
  );

  await app.reload();
  await app.click("Documents");
  await app.click("Remove letter.txt");
  await app.waitForText("No name appears only in this document. 1 name was sent in a chat and will stay");
  await app.click("Erase those 1 too.");
  await photograph(app, "documents/erasing");
  await app.click("Remove for good");
  await app.waitForText("Removed letter.txt. 1 name erased from the dictionary.");

  expect(await app.call("dict_list", { workspace_id, with_usage: false })).toEqual([]);
  await app.click("Is [EMAIL_1] the tenant?");
  expect(await app.text(".question")).toBe("Is [EMAIL_1] the tenant?");
});

test("choosing a folder from Documents lands on the folder, ready to choose", async ({ app }) => {
  await createWorkingVault(app);
  await app.reload();
  await app.resize(900, 600);
  await app.click("Documents");
  await app.click("Choose a folder");
  await app.waitForText("Documents folder");
  const landed = () =>
    app.evaluate(() => {
      const focused = document.activeElement;
      const box = focused?.getBoundingClientRect();
      const inView = !!box && box.top >= 0 && box.bottom <= innerHeight;
      return `${focused?.textContent} ${inView ? "in view" : "out of view"}`;
    });
  await expect.poll(landed).toBe("Choose… in view");
  await photograph(app, "workspace/to-folder");
});

test("the Documents screen shows how far indexing has come", async ({ app, skip }) => {
  const workspace_id = await createWorkingVault(app);
  const { model } = await app.call<{ model?: string }>("search_status", { workspace_id });
  if (!model) skip("the bundle holds no embedding model");
  const clause = (n: number) =>
    `Clause ${n}. The tenant shall keep the premises in good repair and condition, ${"and shall return them as they were found at the start of the term, fair wear and tear excepted, ".repeat(8)}`;
  const pages = Array.from({ length: 1500 }, (_, n) => clause(n + 1)).join("\f");
  await app.call("document_add", { workspace_id, path: writeText(app, "Long lease.txt", pages) });
  await app.reload();
  await app.click("Documents");
  await expect.poll(() => app.text(), { timeout: 30_000 }).toMatch(/Indexing [\d,]+ of 1,500 passages/);
  await photograph(app, "documents/indexing");
});

test("a long document tells how much of it has been read while it is added", async ({ app }) => {
  await createWorkingVault(app);
  const clause = (n: number) =>
    `Clause ${n}. The tenant shall keep the premises in good repair and condition, ${"and shall return them as they were found at the start of the term, fair wear and tear excepted, ".repeat(8)}`;
  const pages = Array.from({ length: 3000 }, (_, n) => clause(n + 1)).join("\f");
  await app.reload();
  await app.click("Documents");
  await app.answerDialog(writeText(app, "Long lease.txt", pages));
  await app.click("Add a document");
  await expect
    .poll(() => app.text(), { timeout: 30_000 })
    .toMatch(/Finding names: [\d,]+ of 3,000 passages read/);
  await photograph(app, "documents/reading");
});
