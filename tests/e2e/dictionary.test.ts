import { expect, test } from "./harness";
import { writeText } from "./harness/files";
import { photograph } from "./harness/looks";
import { createWorkingVault } from "./harness/vault";

const LETTER = `Dear Ms Priya Natarajan,
Harrow Veterinary Group Ltd will pay GB29 NWBK 6016 1331 9268 19 on 3 May 2024.
Ms Natarajan may write to ann@example.com.`;

test("an entry is found, corrected, split and deleted", async ({ app }) => {
  const workspace_id = await createWorkingVault(app);
  await app.call("document_add", { workspace_id, path: writeText(app, "letter.txt", LETTER) });
  const person = async () =>
    (await app.call<{ id: string; token: string; name: object }[]>("dict_list", { workspace_id })).find(
      ({ token }) => token === "PERSON_1",
    );
  await app.call("dict_update", { workspace_id, entity_id: (await person())?.id, aliases: ["Pia Nolan"] });
  await app.reload();
  await app.click("Dictionary");

  await app.click("Edit PERSON_1");
  await app.type("Middle name for PERSON_1", "Devi");
  await photograph(app, "dictionary/editing");
  await app.press("Enter");
  await app.waitForNoText("Used to match short forms");
  await app.click("Edit PERSON_1");
  await app.type("Description for PERSON_1", "the tenant");
  await app.click("Save");
  await app.waitForText("the tenant");
  expect((await person())?.name).toMatchObject({ first: "Priya", middle: "Devi", last: "Natarajan" });

  await app.click("Not the same person: Pia Nolan");
  await app.waitForText("it is PERSON_2 now.");
  // Deleting one entry asks first, as every other action that cannot be undone does.
  await app.click("Delete PERSON_2");
  await app.waitForText("Delete “Pia Nolan”?");
  await photograph(app, "dictionary/delete-one");
  await app.click("Cancel");
  expect(await app.text("main")).not.toContain("retired");
  await app.click("Delete PERSON_2");
  await app.click("Delete entry");
  await app.waitForText("retired");
  // The figure leaves the retired entry out, and the line above the list says so.
  const agree = async () => {
    const [identities] = await app.texts(".figures dd");
    return new RegExp(`\\d+ entries: ${identities} identit(y|ies) and 1 retired`).test(
      await app.text("main"),
    );
  };
  await expect.poll(agree).toBe(true);
  await photograph(app, "dictionary/entries");

  await app.press("Control+f", "h", "a", "r", "r");
  await expect.poll(() => app.texts("mark")).toEqual(["Harr"]);
  await app.click({ label: "Email", within: "[role=group]" });
  await app.waitForText("No entry matches “harr” among email entries.");
  await app.click("Show every entry");

  await app.click("Delete all…");
  await photograph(app, "dictionary/delete-all");
  await app.click("Delete all");
  await app.waitForText("entries erased from this workspace's dictionary.");
  await app.waitForText("Nothing yet.");
});
