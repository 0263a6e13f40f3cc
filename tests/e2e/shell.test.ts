import { spawnSync } from "node:child_process";
import { once } from "node:events";
import { readdirSync, readFileSync, statSync } from "node:fs";
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { join } from "node:path";
import { type App, expect, test } from "./harness";
import { BUILD, built } from "./harness/desktop";

/** Listens as the page does, and gives a function that tells what has been heard. */
async function listen(app: App, event: string) {
  await app.evaluate(async (event) => {
    const heard: unknown[] = [];
    Object.assign(window, { [event]: heard });
    addEventListener("quelmor-event", (delivery) => {
      const { detail } = delivery as CustomEvent;
      if (detail.event === event) heard.push(detail.payload);
    });
    await fetch("/command/plugin%3Aevent%7Clisten", { method: "POST", body: JSON.stringify({ event }) });
  }, event);
  return () => app.evaluate((event) => Reflect.get(window, event), event);
}

/** Notes what it is asked for, and never answers. */
async function outsideServer() {
  const visits: unknown[] = [];
  const server = createServer((request) => visits.push(request.url));
  await once(server.listen(0, "127.0.0.1").unref(), "listening");
  return { visits, address: `http://127.0.0.1:${(server.address() as AddressInfo).port}/` };
}

test("replies, failures and raw bytes reach the page", async ({ app }) => {
  expect(await app.call("vault_status")).toMatchObject({ open: false });
  await expect(app.call("vault_recovery_status")).rejects.toEqual({
    code: "vault.locked",
    message: "The vault is locked.",
  });
  await expect(app.call("plugin:window|set_title")).rejects.toContain("plugin:window|set_title");
  await expect(app.call("plugin:event|listen")).rejects.toContain("event");
  expect(await app.call("test|echo_bytes", "\0é")).toEqual([0, 0xc3, 0xa9]);

  const echoedSize = await app.evaluate(async (size) => {
    const body = JSON.stringify({ args: "x".repeat(size) });
    const reply = await fetch("/command/test%7Cecho_bytes", { method: "POST", body });
    return (await reply.arrayBuffer()).byteLength;
  }, 30_000_000);
  expect(echoedSize).toBe(30_000_000);
});

test("events arrive as values and in order, an answer's even before it is listened to", async ({ app }) => {
  const payloads = ["'\"`);throw 1;//</script>\u2028\0😀", ...Array.from({ length: 30 }, (_, n) => ({ n }))];
  for (const payload of payloads.slice(0, 20)) await app.emit("chat://answer", payload);
  const heard = await listen(app, "chat://answer");
  for (const payload of payloads.slice(20)) await app.emit("chat://answer", payload);
  await expect.poll(heard).toEqual(payloads);
});

test("a lock drops the answer that nobody has listened to", async ({ app }) => {
  const channel = "chat://00000000-0000-7000-8000-000000000000";
  await app.call("vault_create", { path: app.path("vault"), passphrase: "correct horse battery" });
  await app.emit(channel, "before the lock");
  await app.call("vault_lock");
  await app.emit(channel, "after the lock");
  const heard = await listen(app, channel);
  await app.emit(channel, "listened to");
  await expect.poll(heard).toEqual(["listened to"]);
});

test("a hundred blocked commands do not delay the next", async ({ app }) => {
  const silent = await outsideServer();
  await app.call("vault_create", { path: app.path("vault"), passphrase: "correct horse battery" });
  const provider = { name: "", kind: "openai", region: "", terms: "", zero_retention: false, api_key: "key" };
  // Where nothing listens, the key is not tried; then the provider is moved to the silent server.
  const { id } = await app.call<{ id: string }>("provider_add", {
    ...provider,
    base_url: "http://127.0.0.1:9",
  });
  await app.call("provider_update", { id, base_url: silent.address });
  await app.evaluate(
    (body) => {
      for (let i = 0; i < 100; i++) void fetch("/command/provider_test", { method: "POST", body });
    },
    JSON.stringify({ args: { id } }),
  );
  // What is measured is the lock's wait; how often a loaded machine's client tried again is not.
  await expect.poll(() => silent.visits.length).toBeGreaterThanOrEqual(100);
  expect(await app.call("vault_lock")).toBeNull();
});

test("a command waits for its dialog's answer", async ({ app }) => {
  await app.answerDialog(app.path("chosen"));
  expect(JSON.stringify(await app.call("vault_pick_new"))).toContain("chosen");
  expect(await app.dialogs()).toMatchObject([
    { kind: "folder", title: "Choose where to keep the new vault" },
  ]);
});

test("every built file is served whole, and nothing else", async ({ app }) => {
  const folder = join(BUILD, "ui");
  const paths = readdirSync(folder, { recursive: true, encoding: "utf8" }).filter((path) =>
    statSync(join(folder, path)).isFile(),
  );
  const fetched = (paths: string[]) =>
    Promise.all(
      paths.map(async (path) => {
        const response = await fetch(`/${path}`);
        return response.ok ? new Uint8Array(await response.arrayBuffer()).reduce((a, b) => a + b, 0) : null;
      }),
    );
  const sums = paths.map((path) => readFileSync(join(folder, path)).reduce((a, b) => a + b, 0));
  expect(await app.evaluate(fetched, paths)).toEqual(sums);

  const others = ["INDEX.html", "assets", "..%2F..%2Fetc/passwd", "%00", "command/vault_status"];
  expect(await app.evaluate(fetched, others)).toEqual(others.map(() => null));
});

test("the page runs no inline script, reaches no other origin and cannot be left", async ({ app }) => {
  const { address, visits } = await outsideServer();

  const outcome = await app.evaluate(async (address) => {
    const add = <Tag extends keyof HTMLElementTagNameMap>(tag: Tag, properties: object) =>
      document.body.appendChild(Object.assign(document.createElement(tag), properties));
    add("script", { textContent: "document.title = 'inline'" });
    add("style", { textContent: "body { z-index: 7 }" });
    add("a", { href: URL.createObjectURL(new Blob(["secret"])), download: "download.txt" }).click();
    for (const tag of ["script", "img", "iframe"] as const) add(tag, { src: address });
    add("a", {
      href: address,
      target: "_blank",
      text: "Leave",
      style: "position: fixed; top: 0; z-index: 999",
    });
    return {
      title: document.title,
      styled: getComputedStyle(document.body).zIndex,
      anonymous: (await fetch("/command/vault_status", { method: "POST", referrer: "" })).status,
      fetched: await fetch(address, { mode: "no-cors" }).catch(() => "refused"),
    };
  }, address);
  expect(outcome).toEqual({ title: "Quelmor AI", styled: "7", anonymous: 403, fetched: "refused" });

  await app.click("Leave");
  for (const elsewhere of [
    address,
    "about:blank",
    "quelmor://app.example/index.html",
    "file:///etc/passwd",
  ]) {
    await app.evaluate(async (elsewhere) => {
      location.href = elsewhere;
      await fetch("/index.html").catch(() => {});
    }, elsewhere);
    expect(await app.evaluate(() => location.href)).toBe("quelmor://app/index.html");
  }
  await app.waitForText("Leave");
  expect(await app.driver.send("window/handles")).toHaveLength(1);
  expect(visits).toEqual([]);
  expect(readdirSync(app.path()).join()).not.toContain("download");
});

test("the window opens at its size and has a smallest one", async ({ app }) => {
  expect(await app.evaluate(() => [innerWidth, innerHeight])).toEqual([1180, 820]);
  expect(await app.resize(400, 300)).toEqual([900, 600]);
});

test("typing can be undone", async ({ app }) => {
  await app.evaluate(() => {
    document.body.innerHTML = "<textarea aria-label='Note'></textarea>";
  });
  await app.type("Note", "Zoë");
  await app.press("Control+z");
  await expect.poll(() => app.text("textarea")).toBe("");
  await app.press("Control+Shift+z", "End", "s");
  await expect.poll(() => app.text("textarea")).toBe("Zoës");
});

test("without a display the program says so and fails", () => {
  const { status, stderr } = spawnSync(built("bin/quelmor"), { env: { XDG_RUNTIME_DIR: "/nonexistent" } });
  expect(String(stderr)).toContain("the Quelmor AI window could not be created");
  expect(status).toBe(101);
});
