import type { App } from "./app";
import { StubProvider } from "./provider";

export const PASSPHRASE = "correct horse battery";
export const VAULT_NAME = "Client work.vault";

/** Creates a vault behind the page's back; `app.reload()` then lands in the frame. Gives Personal's id. */
export async function createVault(app: App, name = VAULT_NAME): Promise<string> {
  await app.call("vault_create", { path: app.path(name), passphrase: PASSPHRASE });
  const [personal] = await app.call<[{ id: string }]>("workspace_list");
  return personal.id;
}

/** From the vault picker to the frame. */
export async function unlock(app: App, passphrase = PASSPHRASE): Promise<void> {
  // The fields move when the list of known vaults arrives.
  await app.pointOf("Your vaults");
  await app.type("Passphrase", passphrase);
  await app.press("Enter");
  await app.waitForText("Lock vault");
}

/** A new vault with a provider, without which most screens ask for one. Gives Personal's id. */
export async function createWorkingVault(app: App): Promise<string> {
  const workspaceId = await createVault(app);
  await (await StubProvider.start()).addTo(app);
  return workspaceId;
}
