// The main road: a document, a question, the review, the answer and its record.

import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { type App, expect, test, until } from "./harness";
import { fakeOpener, writeDocument, writeText } from "./harness/files";
import { photograph } from "./harness/looks";
import { StubProvider, stalling } from "./harness/provider";
import { createVault, unlock } from "./harness/vault";

const LEASE = [
  "The tenant, Mrs Priya Natarajan (priya@example.com), pays the rent on the first day of each month.",
  "Either party may end the lease with three months of notice, quoting the project name bluebird.",
];

async function ask(app: App, question: string): Promise<void> {
  await app.type("Message", question);
  // Enter does nothing while the composer is still busy with what came before, as a person would see.
  await until("the message to be ready to send", () =>
    app.evaluate(() => document.querySelector<HTMLButtonElement>("[aria-label=Send]")?.disabled === false),
  );
  await app.press("Enter");
}

async function startChatting(app: App) {
  const workspace_id = await createVault(app);
  const provider = await StubProvider.start();
  await provider.addTo(app);
  await app.reload();
  await expect.poll(() => app.text("select")).toBe("large");
  return { workspace_id, provider };
}

/** Selects a word of the review and right-clicks it. */
async function openMenuOn(app: App, word: string): Promise<void> {
  const point = await app.evaluate((word) => {
    const texts = document.createTreeWalker(document.querySelector(".rvtext") as Node, NodeFilter.SHOW_TEXT);
    while (texts.nextNode() && !texts.currentNode.textContent?.includes(word));
    const start = texts.currentNode.textContent?.indexOf(word) ?? 0;
    const selection = getSelection() as Selection;
    selection.setBaseAndExtent(texts.currentNode, start, texts.currentNode, start + word.length);
    const { x, y } = selection.getRangeAt(0).getBoundingClientRect();
    return { x: Math.round(x + 8), y: Math.round(y + 8) };
  }, word);
  await app.clickAt(point, 2);
}

test("what the review shows is what leaves, and the answer comes back with its names", async ({ app }) => {
  const { provider } = await startChatting(app);
  await photograph(app, "chat/welcome");
  await app.answerDialog(await writeDocument(app, "Lease.pdf", LEASE));
  await app.click("Documents");
  await app.click("Add a document");
  await expect.poll(() => app.texts("[aria-label='Remove Lease.pdf']")).toHaveLength(1);
  await app.click("New chat");

  await app.type("Message", "Café ☕😀: what notice must priya@example.com give to end the lease?");
  await app.waitForText("1 identity will be replaced");
  expect(await app.texts(".message-box mark")).toEqual(["priya@example.com"]);
  await photograph(app, "chat/draft");
  await app.click("Send");
  await app.waitForText("1 passage will be sent with this message");
  await openMenuOn(app, "EMAIL_1");
  await app.waitForText("Already replaced");
  await app.press("Escape");
  await openMenuOn(app, "bluebird");
  await app.click("Redact “bluebird”");
  await app.click({ label: "Other", within: "[role=menu]" });
  await expect.poll(() => app.text(".rvtext")).not.toContain("bluebird");
  const [reviewed = ""] = await app.texts(".rvtext");
  await photograph(app, "chat/review");

  provider.answers([
    "Write to [EMA",
    "IL_1]: **three months** (Document 1, page 1).\n\n- [EMAIL_1]: £5,000\n- [ORG_9]",
  ]);
  await app.click("Send with 1 passage");
  await app.waitForText("[ORG_9] is not in your dictionary: the model made it up.");
  await app.waitForText("1 passage from 1 document, sent to Chambers in EU");
  expect(await app.text(".ai .md")).toBe(
    "Write to priya@example.com: three months (Lease.pdf, page 1). priya@example.com: £5,000 [ORG_9] ⚠",
  );
  const [body = ""] = provider.bodies;
  expect(JSON.parse(body).messages.at(-1).content).toContain(reviewed);
  expect(body).not.toMatch(/priya|Natarajan|bluebird|Lease\.pdf/i);
  await app.click("sent to Chambers");
  await photograph(app, "chat/answer");
  await app.click("Open in editor");
  await expect.poll(() => app.text(".editor-area")).toContain("three months (Lease.pdf, page 1)");
  await app.click("Close");

  await app.click("Show Lease.pdf at page 1");
  await app.click("Back to the chat");
  await app.click("Provider sees");
  expect(await app.text(".conversation")).not.toMatch(/priya|Lease\.pdf/i);
  await photograph(app, "chat/provider-sees");
  await app.click("You see");

  provider.answers(stalling("The rent is due"));
  await ask(app, "And the rent?");
  await app.click("Don't replace priya@example.com");
  await photograph(app, "chat/dont-replace");
  await app.click("Keep replacing");
  await app.click("Remove passage from Lease.pdf page 1");
  await app.waitForText("Nothing from your documents is left to send");
  await app.click("Send without documents");
  await app.waitForText("The rent is due Writing…");
  await photograph(app, "chat/streaming");
  await app.click("Stop");
  await app.waitForText("Stopped before the end.");

  await app.reload();
  await app.click("Café");
  await app.waitForText("The rent is due Open in editor");
  await app.waitForText("Stopped before the end.");
  await app.pointOf("Show Lease.pdf at page 1");
  await app.click("Audit log");
  await app.click({ label: "Payload", nth: 1 });
  await app.click("Show the exact bytes");
  await expect.poll(async () => (await app.texts("pre")).join()).toBe(body);
});

test("the provider sees the whole request, and only what the user let through passes through", async ({
  app,
}) => {
  const { workspace_id, provider } = await startChatting(app);
  const path = writeText(
    app,
    "Terms.txt",
    "Notices under these terms go to ann@example.com and to bob@example.com, in general by post.",
  );
  // The same file twice: its passage is offered once.
  for (let copy = 0; copy < 2; copy++) await app.call("document_add", { workspace_id, path });
  await app.reload();

  await ask(app, "Can you explain these terms in general?");
  await app.waitForText("1 passage will be sent with this message");
  expect(await app.texts(".rvcard")).toHaveLength(1);
  await photograph(app, "chat/review-general");
  await app.click("Don't replace bob@example.com");
  await app.click("Don't replace it");
  await app.waitForNoText("[EMAIL_2]");
  await app.click("Send with 1 passage");
  await app.waitForText("1 identity replaced, 1 passage from 1 document");
  expect(await app.text(".me .note")).toBe("1 identity replaced");

  await app.click("Provider sees");
  await app.waitForText("This message, as it was sent");
  expect(await app.text(".provider-banner")).toBe(
    "This is exactly what leaves your computer. 1 identity replaced, 1 passed through as you chose. " +
      "Detection can miss a term: anything not marked went as written.",
  );
  const [body = ""] = provider.bodies;
  const [system, question] = JSON.parse(body).messages;
  await app.click("Instructions to the model, sent with every message");
  const shown = await app.text(".whole-request");
  for (const line of [...system.content.split("\n"), ...question.content.split("\n")]) {
    expect(shown).toContain(line.trim());
  }
  expect(shown).toContain("bob@example.com");
  expect(shown).not.toContain("ann@example.com");
  await app.click("Instructions to the model, sent with every message");
  await photograph(app, "chat/provider-sees-whole");

  await app.click("Audit log");
  await expect.poll(() => app.texts("td.audit-replaced")).toEqual(["1"]);
  await app.click("Dictionary");
  await expect.poll(() => app.texts(".figures dd")).toEqual(["1", "1", "Scoped"]);
});

test("a reopened chat tells what left and to whom, whatever has changed since", async ({ app }) => {
  const { workspace_id, provider } = await startChatting(app);
  await ask(app, "Is bluebird on time?");
  await app.waitForText("Noted.");
  await app.call("dict_redact", { workspace_id, value: "bluebird", type: "MISC" });
  const provider_id = await provider.addTo(app, "Overseas", "us");
  const [{ policy }] = await app.call<[{ policy: object }]>("workspace_list");
  const allowed_providers = [{ provider_id, region: "us" }];
  await app.call("workspace_update", { id: workspace_id, policy: { ...policy, allowed_providers } });
  await app.reload();
  await app.click("Is bluebird on time?");
  await app.click("Provider sees");
  await app.waitForText("sent to Chambers in EU");
  expect(await app.text(".composer")).toContain("Overseas, US");
  await expect.poll(() => app.text(".whole-request section p")).toBe("Is bluebird on time?");

  provider.stop();
  await ask(app, "Still there?");
  await app.waitForText("No answer.");
  await app.type("Message", "Again?");
  await app.pointOf("Send");
  await photograph(app, "chat/unreachable");
});

test("a tooltip goes with the button it was about, though the pointer rests", async ({ app }) => {
  const { provider } = await startChatting(app);
  let finish = () => {};
  const finished = new Promise<void>((done) => {
    finish = done;
  });
  provider.answers(
    (async function* () {
      yield "The rent is due";
      await finished;
      yield " on the first.";
    })(),
  );
  await ask(app, "When is the rent due?");
  await app.waitForText("The rent is due Writing…");
  // The pointer comes to rest on Stop, whose name is its tooltip.
  const restOnStop = async () => {
    await app.hover("Stop");
    await expect.poll(() => app.texts(".tip:not([hidden])")).toEqual(["Stop"]);
  };
  await photograph(app, "chat/tip", restOnStop);
  // The answer ends by itself: Stop gives way to Send under the pointer, and its tooltip goes with it.
  finish();
  await app.waitForText("The rent is due on the first.");
  await expect.poll(() => app.texts(".tip:not([hidden])")).toEqual([]);
  // No tooltip of the toolkit's own was ever shown, to stay behind.
  expect(app.desktop.popups()).toBe(0);
  await photograph(app, "chat/tip-gone");
  // A long tooltip wraps, and stays inside the window.
  await photograph(app, "chat/tip-long", async () => {
    // A tooltip comes to a pointer that moves onto its control, so it comes from elsewhere.
    await app.hover("New chat");
    await app.hover("Find a document");
    await expect.poll(() => app.text(".tip:not([hidden])")).toContain("Nothing is sent.");
  });
});

test("a refusal in the chat goes once what it refused has changed", async ({ app }) => {
  const { workspace_id } = await startChatting(app);
  const [{ policy }] = await app.call<[{ policy: object }]>("workspace_list");
  await app.call("workspace_update", { id: workspace_id, policy: { ...policy, local_only: true } });
  await app.reload();
  await ask(app, "When is the rent due?");
  const refusal = "This workspace is local-only, so a cloud provider cannot be used.";
  await app.waitForText(refusal);
  await photograph(app, "chat/refused-by-policy");

  await app.click({ css: ".side-workspace > button" });
  await app.click({ label: "Workspace settings", css: "[role=menuitem]" });
  await app.click("Local-only");
  await app.click("Save");
  await app.waitForText("Saved.");
  // Back in the chat the question waits in the draft, and nothing says it cannot leave.
  await app.click({ label: "When is the rent due?", css: ".side-button" });
  await expect.poll(() => app.texts("[aria-label=Message]")).toEqual(["When is the rent due?"]);
  expect(await app.text()).not.toContain(refusal);
  await photograph(app, "chat/refusal-gone");
  await ask(app, "When is the rent due?");
  await app.waitForText("Noted.");
});

test("the warning that no model can be asked goes once the provider's key is corrected", async ({ app }) => {
  const { provider } = await startChatting(app);
  provider.revoke();
  await app.reload();
  const warning = "No model to ask: the provider listed none";
  await app.waitForText(warning);
  await app.type("Message", "When is the rent due?");
  provider.issue("sk-new-key");
  await app.click({ label: "Model", css: ".side-button" });
  await app.click("Edit Chambers");
  await app.type("API key", "sk-new-key");
  await app.click("Save changes");
  await expect.poll(() => app.texts(".provider-test")).toEqual(["2 models available"]);
  await app.click("New chat");
  await expect.poll(() => app.text("select")).toBe("large");
  expect(await app.text()).not.toContain(warning);
  await photograph(app, "chat/key-corrected");
  await ask(app, "When is the rent due?");
  await app.waitForText("Noted.");
});

test("a provider that lists no models leaves none to ask, and nothing is sent", async ({ app }) => {
  const workspace_id = await createVault(app);
  const provider = await StubProvider.start();
  await provider.addTo(app);
  provider.received.length = 0; // what trying the key sent as it was saved
  provider.stop();
  await app.reload();
  await app.waitForText("No model to ask: the provider listed none");
  await app.type("Message", "Anyone there?");
  await app.press("Enter");
  const send = () =>
    app.evaluate(() => document.querySelector<HTMLButtonElement>("[aria-label=Send]")?.disabled);
  expect(await send()).toBe(true);
  await photograph(app, "chat/no-model");
  expect(await app.call("conversation_list", { workspace_id })).toEqual([]);
  expect(provider.received).toHaveLength(0);
});

test("going back from the review leaves no empty chat behind", async ({ app }) => {
  const { workspace_id } = await startChatting(app);
  const path = writeText(app, "Fees.txt", "Zentrix Holdings owes the fees for March.");
  await app.call("document_add", { workspace_id, path });
  await app.reload();
  for (let attempt = 0; attempt < 3; attempt++) {
    await ask(app, "What fees does Zentrix Holdings owe?");
    await app.click("Back to editing");
    await app.waitForNoText("will be sent with this message");
  }
  await expect.poll(() => app.call("conversation_list", { workspace_id })).toEqual([]);
  expect(await app.text(".top-bar")).toContain("New chat");
  expect(await app.texts("[aria-label=Message]")).toEqual(["What fees does Zentrix Holdings owe?"]);
  await photograph(app, "chat/back-from-review");
});

test("a request the provider refuses is told in the same words in the chat, the log and the report, and stays told", async ({
  app,
}) => {
  const { workspace_id, provider } = await startChatting(app);
  await app.call("document_add", { workspace_id, path: writeText(app, "Fees.txt", LEASE.join("\n")) });
  await app.reload();
  await expect.poll(() => app.text("select")).toBe("large");
  provider.revoke();
  await ask(app, "When is the rent due?");
  await app.click("Send with 1 passage");
  const told = "No answer. Failed: the provider rejected the API key.";
  await app.waitForText(told);
  await app.waitForText("1 passage from 1 document, sent to Chambers in EU");
  await photograph(app, "chat/refused");

  await app.click("New chat");
  await app.click("When is the rent due?");
  await app.waitForText(told);
  await app.restart();
  await unlock(app);
  await app.click("When is the rent due?");
  await app.waitForText(told);
  await app.waitForText("1 passage from 1 document, sent to Chambers in EU");

  await app.click("Audit log");
  await expect.poll(() => app.texts("td .tag")).toEqual(["Failed: the provider rejected the API key"]);
  await app.answerDialog(app.path("log.pdf"));
  await app.call("audit_export", { workspace_id, format: "pdf" });
  const report = execFileSync("pdftotext", [app.path("log.pdf"), "-"], { encoding: "utf8" });
  expect(report.replace(/\s+/g, " ")).toContain("Failed: the provider rejected the API key");
});

test("locking during the review leaves no chat named after the client", async ({ app }) => {
  const { workspace_id } = await startChatting(app);
  const path = writeText(app, "Fees.txt", "Zentrix Holdings owes the fees for March.");
  await app.call("document_add", { workspace_id, path });
  await app.reload();
  await ask(app, "What fees does Zentrix Holdings owe?");
  await app.waitForText("1 passage will be sent with this message");
  await app.click("Lock vault");
  await unlock(app);
  await app.pointOf("Message");
  expect(await app.text(".sidebar")).not.toContain("Zentrix");
  expect(await app.call("conversation_list", { workspace_id })).toEqual([]);
});

test("“Don't replace” lets through exactly the spelling chosen, and says so", async ({ app }) => {
  const { workspace_id } = await startChatting(app);
  const nda = await app.call<{ entity_id: string }>("dict_redact", {
    workspace_id,
    value: "NDA",
    type: "ORG",
  });
  await app.call("dict_update", { workspace_id, entity_id: nda.entity_id, aliases: ["NDA Unilateral"] });
  const clauses = [
    "Clause 1. The NDA binds both parties for five years from the day it is signed by the last of them.",
    "Clause 2. Each party keeps the other's papers in a locked room and gives them back when asked to.",
    "Clause 3. A party that breaks the NDA pays the costs of the other, including the fees of lawyers.",
  ];
  await app.call("document_add", { workspace_id, path: writeText(app, "Terms.txt", clauses.join("\n\n")) });
  await app.reload();

  await ask(app, "What does the NDA say about the parties, their papers and costs?");
  await app.waitForText("will be sent with this message");
  await photograph(app, "chat/review-passages");
  await app.click({ label: "Don't replace NDA", nth: 0 });
  await app.waitForText("Send “NDA” as written?");
  await app.click("Don't replace it");
  await app.waitForText("Now sent as written: “NDA”.");
  await photograph(app, "chat/review-passed");
  const [{ policy }] = await app.call<[{ policy: { never_replace: string[] } }]>("workspace_list");
  expect(policy.never_replace).toEqual(["NDA"]);

  await app.click("Back to editing");
  await app.type("Message", "Is the NDA Unilateral signed?");
  await app.waitForText("1 identity will be replaced");
  expect(await app.texts(".message-box mark")).toEqual(["NDA Unilateral"]);
});

test("in the smallest window the review leaves room to read every passage", async ({ app }) => {
  const { workspace_id } = await startChatting(app);
  const papers = {
    "Lease.txt":
      "The tenant, Priya Natarajan, pays the rent of Harrow Veterinary Group Ltd on the first day of each month, by transfer to the account that the landlord names in writing.",
    "Notice.txt":
      "Either party may end the lease with three months of notice, given in writing to ann@example.com or by post to the other party's address in Leeds.",
    "Deposit.txt":
      "The deposit of five thousand pounds is held by Zentrix Holdings and paid back within ten days of the end of the lease, less any rent that is owed.",
  };
  for (const [name, text] of Object.entries(papers))
    await app.call("document_add", { workspace_id, path: writeText(app, name, text) });
  await app.reload();
  await ask(app, "Hello");
  await app.waitForText("Noted.");
  await app.resize(900, 600);

  await ask(
    app,
    "What must Priya Natarajan pay Zentrix Holdings and Harrow Veterinary Group Ltd at the end of the lease, and how is notice given to ann@example.com?",
  );
  await app.waitForText("3 passages will be sent with this message");
  await app.waitForText("identities will be replaced");
  const room = () => app.evaluate(() => document.querySelector(".review-cards")?.clientHeight ?? 0);
  expect(await room()).toBeGreaterThanOrEqual(200);
  for (const name of Object.keys(papers)) {
    const shown = await app.evaluate((name) => {
      const card = [...document.querySelectorAll(".rvcard")].find((one) => one.textContent?.includes(name));
      const text = card?.querySelector(".rvtext");
      text?.scrollIntoView({ block: "nearest" });
      const box = document.querySelector(".review-cards")?.getBoundingClientRect();
      const own = text?.getBoundingClientRect();
      return !!box && !!own && own.top >= box.top - 1 && own.bottom <= box.bottom + 1;
    }, name);
    expect(shown, `the passage of ${name} whole in view`).toBe(true);
  }
  await photograph(app, "chat/review-smallest");
});

test("an answer that the provider cuts off keeps its text and says why it ends", async ({ app }) => {
  const { workspace_id, provider } = await startChatting(app);
  provider.answers(["Bluebird runs late, because the"], "length");
  await ask(app, "Is bluebird on time?");
  const ending = "Bluebird runs late, because the The answer was cut off here: it reached the length";
  await app.waitForText(ending);
  await photograph(app, "chat/cut-off");
  await app.reload();
  await app.click("Is bluebird on time?");
  await app.waitForText(ending);
  const { entries } = await app.call<{ entries: { outcome: string }[] }>("audit_list", { workspace_id });
  expect(entries.map(({ outcome }) => outcome)).toEqual(["completed"]);
});

test("files are attached and chosen, and one that was freed leaves as written", async ({ app }) => {
  const { workspace_id, provider } = await startChatting(app);
  await app.call("document_add", { workspace_id, path: writeText(app, "Notes.txt", "Nothing of note.") });
  await app.answerDialog(writeText(app, "Terms.txt", "Invoices go to accounts@example.com."));
  await app.click("Choose documents");
  await app.click("Add a new file…");
  await app.click({ label: "Passages", within: ".attachment" });
  await app.click("Choose documents");
  await app.pointOf("Use Notes.txt");
  await photograph(app, "chat/picker");
  await app.type("Search documents", "TXT notes");
  await app.press("Enter", "Escape");

  await ask(app, "What is of note?");
  await app.waitForText("1 whole document and 1 passage will be sent");
  await app.click("Audit log");
  await app.call("dict_redact", { workspace_id, value: "Nothing", type: "MISC" });
  await app.click("What is of note?");
  await app.waitForText("[MISC_1] of note.");
  await app.click("Show text");
  await app.click("With names");
  await photograph(app, "chat/review-whole");
  await app.click("Don't replace accounts@example.com");
  await app.click("Don't replace it");
  await app.waitForNoText("[EMAIL_1]");
  await app.click({ label: "Send", within: ".composer-bar" });
  await app.waitForText("Sent with 2 passages from 2 documents");
  expect(provider.bodies.join()).toContain("Invoices go to accounts@example.com.");
});

test("an answer's file is saved, and the answer reworked in the editor", async ({ app }) => {
  const { provider } = await startChatting(app);
  const table = "| Item | Sum |\n|---|---|\n| Rent | £900 |";
  provider.answers([
    `Here it is.\n\n\`\`\`file\ntitle: For [EMAIL_1]\nformat: xlsx\n${table}\n\`\`\`\nAsk [PERSON_4].`,
  ]);
  await ask(app, "Make a sheet for ann@example.com");
  await app.answerDialog(app.path("sheet.xlsx"));
  await app.click("Save as Excel…");
  await app.waitForText("Saved to sheet.xlsx.");
  expect(await app.dialogs()).toMatchObject([{ name: "For ann@example.com.xlsx" }]);
  await photograph(app, "chat/file");

  await app.click("Open in editor");
  await app.click({ css: ".editor-area" });
  await app.press("Control+End", "Enter");
  await app.click("Bulleted list");
  await app.press("o", "k");
  await app.waitForText("words, not saved");
  await photograph(app, "chat/editor");
  await app.clickAt(await app.pointOf("Close"));
  await until("the question", () =>
    app.driver.send("alert/dismiss", {}).then(
      () => true,
      () => false,
    ),
  );
  await app.click("Copy");
  await app.waitForText("Copied.");
  await app.answerDialog(app.path("letter.txt"));
  await app.click("Save as text…");
  await app.waitForText("A placeholder has no name");
  await app.click("Save anyway");
  await app.waitForText("Saved to letter.txt.");
  expect(readFileSync(app.path("letter.txt"), "utf8")).toBe(
    "Here it is.\n\nItem\tSum\nRent\t£900\n\nAsk [PERSON_4].\n\n• ok",
  );
  await app.click("Close");
  await app.pointOf("Message");
});

test("a name that fits two people is asked about, and the choice is remembered", async ({ app }) => {
  const { workspace_id } = await startChatting(app);
  const path = writeText(
    app,
    "Parties.txt",
    "Signed by Priya Natarajan and by Ravi Natarajan, both of Leeds.",
  );
  await app.call("document_add", { workspace_id, path });
  await app.reload();
  const chosen = () =>
    app.evaluate(() =>
      [...document.querySelectorAll<HTMLSelectElement>(".draft-names select")].map(
        (select) => `${select.getAttribute("aria-label")} ${select.selectedOptions[0]?.text}`,
      ),
    );

  await app.type("Message", "Did Natarajan sign? Ask Priya.");
  await expect.poll(chosen).toEqual(["Which Natarajan? Which Natarajan?", "Who is Priya? Priya Natarajan"]);
  await photograph(app, "chat/which");
  await app.choose("Which Natarajan?", "Ravi Natarajan [PERSON_2]");
  await expect.poll(chosen).toEqual(["Who is Natarajan? Ravi Natarajan", "Who is Priya? Priya Natarajan"]);
  expect(await app.text(".draft-names")).toContain("Natarajan → [PERSON_2.last]");
  await app.choose("Who is Priya?", "Someone else");
  await expect.poll(() => app.text(".draft-names")).toContain("Priya → [PERSON_3]");

  // Remembered: the same words in another draft are read the same way.
  await app.type("Message", "Natarajan and Priya agreed.");
  await expect.poll(() => app.text(".draft-names")).toContain("Priya → [PERSON_3]");
  expect(await chosen()).toEqual(["Who is Natarajan? Ravi Natarajan"]);
});

test("each name in the composer shows the placeholder that leaves in its place", async ({ app }) => {
  const { workspace_id, provider } = await startChatting(app);
  await app.call("dict_redact", { workspace_id, value: "Priya Natarajan", type: "PERSON" });
  await app.reload();
  await app.type("Message", "Did Priya Natarajan sign? Ask Natarajan.");
  await expect.poll(() => app.text(".draft-names")).toContain("Natarajan → [PERSON_1.last]");
  expect(await app.text(".draft-names")).toContain("Priya Natarajan → [PERSON_1]");
  await photograph(app, "chat/draft-forms");
  await ask(app, "Did Priya Natarajan sign? Ask Natarajan.");
  await app.waitForText("Noted.");
  expect(JSON.parse(provider.bodies[0] ?? "").messages.at(-1).content).toContain(
    "Did [PERSON_1] sign? Ask [PERSON_1.last].",
  );
});

test("a cited document that is not a PDF opens in its own app", async ({ app }) => {
  const { workspace_id, provider } = await startChatting(app);
  const opener = fakeOpener(app);
  const reminder = writeText(
    app,
    "Client/reminder.txt",
    "The notice for the lease must be given in writing.",
  );
  await app.call("folder_set", { workspace_id, path: app.path("Client"), keep_copies: false });
  await app.restart(opener.env);
  await unlock(app);
  await expect
    .poll(async () => (await app.call<unknown[]>("document_list", { workspace_id })).length)
    .toBe(1);

  provider.answers(["In writing (Document 1)."]);
  await ask(app, "How must the notice for the lease be given?");
  await app.click("Send with 1 passage");
  await app.click("Open reminder.txt");
  await expect.poll(opener.opened).toEqual([reminder]);
});
