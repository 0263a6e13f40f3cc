import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { expect, test, until } from "./harness";
import { photograph } from "./harness/looks";
import { StubProvider } from "./harness/provider";
import { createVault } from "./harness/vault";

test("the log shows what was sent, refused and loosened, and is exported", async ({ app }) => {
  const workspace_id = await createVault(app);
  const provider = await StubProvider.start();
  const provider_id = await provider.addTo(app);
  const [{ policy }] = await app.call<[{ policy: object }]>("workspace_list");
  const setLocalOnly = (local_only: boolean) =>
    app.call("workspace_update", { id: workspace_id, policy: { ...policy, local_only } });
  const { id: conversation_id } = await app.call<{ id: string }>("conversation_create", { workspace_id });
  const question = { conversation_id, provider_id, model: "large", text: "Who is ann@example.com?" };
  const send = () => app.call("chat_send", { ...question, chunk_ids: [], whole_document_ids: [] });

  await setLocalOnly(true);
  await expect(send()).rejects.toBeDefined();
  await setLocalOnly(false);
  await send();
  await until("the answer", async () =>
    JSON.stringify(await app.call("audit_list", { workspace_id })).includes("completed"),
  );

  await app.reload();
  await app.click("Audit log");
  await expect.poll(() => app.texts(".figures dd")).toEqual(["2", "1", "1", "Intact"]);
  expect(await app.texts("td .tag")).toEqual([
    "Sent",
    "Policy loosened",
    expect.stringMatching(/^Blocked\. /),
  ]);
  await app.click({ label: "Payload", nth: 1 });
  await app.waitForText("Entry #2, a policy change");
  expect(await app.text("[aria-label='What was loosened']")).toBe(
    "The settings of the workspace Personal Local-only turned off",
  );
  await photograph(app, "audit/policy-entry");
  await app.click("Show the exact bytes");
  expect(await app.text("pre")).toContain('"event":"policy_loosened"');
  await app.click({ label: "Payload", nth: 2 });
  await app.waitForText("Nothing was sent");
  await app.click("Payload");
  await app.waitForText("Who is [EMAIL_1]?");
  await photograph(app, "audit/entry");
  await app.click("Show the exact bytes");
  expect((await app.texts("pre")).join()).toBe(provider.bodies.join());
  await app.click("Close");

  await app.click("Export…");
  await app.click("JSON, for a reviewer");
  await app.click("Export…");
  await until("the cancelled dialog", async () => (await app.dialogs()).length === 1);
  await photograph(app, "audit/export");
  await app.answerDialog(app.path("log.json"));
  await app.click("Export…");
  await app.waitForText("Saved 3 entries to log.json.");
  expect(readFileSync(app.path("log.json"), "utf8")).toContain("[EMAIL_1]");
});

test("a changed entry breaks the chain from that entry on", async ({ app }) => {
  const workspace_id = await createVault(app);
  const provider_id = await (await StubProvider.start()).addTo(app);
  const [{ policy }] = await app.call<[{ policy: object }]>("workspace_list");
  await app.call("workspace_update", { id: workspace_id, policy: { ...policy, local_only: true } });
  const { id: conversation_id } = await app.call<{ id: string }>("conversation_create", { workspace_id });
  const question = { conversation_id, provider_id, model: "large", chunk_ids: [], whole_document_ids: [] };
  for (const text of ["First question", "Second question"]) {
    await expect(app.call("chat_send", { ...question, text })).rejects.toBeDefined();
  }
  const { entries } = await app.call<{ entries: { id: number }[] }>("audit_list", { workspace_id });
  const changed = Math.min(...entries.map(({ id }) => id)) + 1;
  await app.alterVault(`UPDATE audit SET terms = 'Anything goes' WHERE id = ${changed}`);

  await app.reload();
  await app.click("Audit log");
  await app.waitForText(
    `The hash chain does not verify from entry #${changed}. Everything before it is intact; that entry or one after it has been changed.`,
  );
  expect(await app.texts(".figures dd")).toEqual(["2", "1", "2", "Broken"]);
  await photograph(app, "audit/broken");
});

test("each entry has its place in its own workspace's chain, and a failure is told in words", async ({
  app,
}) => {
  const personal = await createVault(app);
  const provider = await StubProvider.start();
  const good = await provider.addTo(app);
  // A key that worked when it was saved, and has been revoked since.
  const revoking = await StubProvider.start();
  const wrong = await revoking.addTo(app, "Revoked key");
  revoking.revoke();
  const { id: other } = await app.call<{ id: string }>("workspace_create", {
    name: "Café 合同",
    colour: "#000000",
  });
  const ask = async (workspace_id: string, provider_id: string, outcome: string) => {
    const { id: conversation_id } = await app.call<{ id: string }>("conversation_create", { workspace_id });
    await app.call("chat_send", {
      conversation_id,
      provider_id,
      model: "large",
      text: "Anything new?",
      chunk_ids: [],
      whole_document_ids: [],
    });
    await until(`the outcome ${outcome}`, async () =>
      JSON.stringify(await app.call("audit_list", { workspace_id })).includes(`"outcome":"${outcome}"`),
    );
  };
  await ask(other, good, "completed");
  await ask(personal, wrong, "failed");
  await ask(personal, good, "completed");

  await app.reload();
  await app.click("Audit log");
  await expect
    .poll(() => app.texts("td .tag"))
    .toEqual(["Sent", "Failed: the provider rejected the API key"]);
  await photograph(app, "audit/places-list");
  await app.click("Show payload of entry 1");
  await app.waitForText("Entry #1, exactly as sent");
  await photograph(app, "audit/places");
  await app.click("Close");

  // The report writes a name in any script as it is written.
  await app.answerDialog(app.path("log.pdf"));
  await app.call("audit_export", { workspace_id: other, format: "pdf" });
  const report = execFileSync("pdftotext", [app.path("log.pdf"), "-"], { encoding: "utf8" });
  expect(report).toContain("Audit log: Café 合同");
  expect(report).toMatch(/This report quotes no request, only counts/);
});
