import { afterEach, beforeEach, expect, test, vi } from "vitest";
import { dropOutstanding } from "./calls";
import { core, events } from "./commands";

/** The requests that the page has made, each waiting for the test to answer it. */
let requests: { command: string; payload: unknown; answer(response: Response): void }[];

beforeEach(() => {
  requests = [];
  vi.stubGlobal("window", new EventTarget());
  vi.stubGlobal(
    "fetch",
    (address: string, { body }: { body: string }) =>
      new Promise((answer) => {
        requests.push({
          command: decodeURIComponent(address).replace("/command/", ""),
          payload: JSON.parse(body),
          answer,
        });
      }),
  );
});

afterEach(() => {
  dropOutstanding();
  vi.unstubAllGlobals();
});

const failure = (value: unknown) => Response.json(value, { status: 400 });
const emit = (event: string, payload: unknown) =>
  window.dispatchEvent(new CustomEvent("quelmor-event", { detail: { event, payload } }));

test("arguments travel under `args`, and a command without any sends none", () => {
  core.vaultStatus();
  core.searchStatus(undefined);
  core.vaultRecoveryKeyNew({});
  core.vaultForget({ path: "~/a.vault" });
  expect(requests.map(({ payload }) => payload)).toEqual([
    {},
    {},
    { args: {} },
    { args: { path: "~/a.vault" } },
  ]);
});

test.each([
  [{ code: "vault.locked", message: "The vault is locked." }, "The vault is locked."],
  ["unknown command", "Something went wrong."],
  [{ message: "no code" }, "Something went wrong."],
  [null, "Something went wrong."],
])("the failure %j reads %j", async (value, message) => {
  const reply = core.vaultStatus();
  requests[0]?.answer(failure(value));
  await expect(reply).rejects.toMatchObject({ message });
});

test("what was asked before a lock is never answered", async () => {
  const settled = vi.fn();
  core.workspaceList().then(settled, settled);
  core.providerList().then(settled, settled);
  dropOutstanding();
  const afterwards = core.vaultList();

  requests[0]?.answer(Response.json([{ name: "Client matter" }]));
  requests[1]?.answer(failure({ code: "vault.locked", message: "The vault is locked." }));
  requests[2]?.answer(Response.json({ vaults: [] }));
  expect(await afterwards).toEqual({ vaults: [] });
  await new Promise((resolve) => setTimeout(resolve));
  expect(settled).not.toHaveBeenCalled();
});

test("a lock ends a vault's subscriptions, once each, but not the one that tells of locks", async () => {
  const heard = vi.fn();
  const answer = events.answer("chat://1", heard);
  events.vaultLocked(heard);

  emit("chat://1", "before the listen call's reply");
  emit("chat://2", "another channel");
  dropOutstanding();
  answer.end();
  emit("chat://1", "after the lock");
  emit("vault-locked", "locked again");
  expect(heard.mock.calls.flat()).toEqual(["before the listen call's reply", "locked again"]);

  expect(requests).toHaveLength(2);
  requests[0]?.answer(Response.json(null));
  await answer.ready;
  expect(requests.slice(2)).toMatchObject([
    { command: "plugin:event|unlisten", payload: { event: "chat://1" } },
  ]);
});
