import { once } from "node:events";
import { readFileSync } from "node:fs";
import { open } from "node:fs/promises";
import { median, report, test, until } from "./harness";
import { built, Desktop, SCREEN } from "./harness/desktop";

const LAUNCHES = 9;
const WINDOW_HEIGHT = 820;
/** A blank window has a few flat colours; smoothed text has dozens. */
const COLOURS_OF_TEXT = 16;

async function showsText(desktop: Desktop): Promise<boolean> {
  const file = await open(desktop.framebuffer);
  const pixels = new Uint32Array(SCREEN.width * WINDOW_HEIGHT);
  const headerSize = (await file.stat()).size - SCREEN.width * SCREEN.height * pixels.BYTES_PER_ELEMENT;
  await file.read(pixels, 0, pixels.byteLength, headerSize);
  await file.close();
  const colours = new Set<number | undefined>();
  for (let i = 0; i < pixels.length; i += 23) colours.add(pixels[i]);
  return colours.size > COLOURS_OF_TEXT;
}

async function timeToFirstPaint(desktop: Desktop, program: string): Promise<number> {
  await until("a bare screen", async () => !(await showsText(desktop)));
  const start = performance.now();
  const window = desktop.run(built(program));
  await until("the first paint", () => showsText(desktop), { interval: 5 });
  const elapsed = performance.now() - start;
  await desktop.end(window);
  return elapsed;
}

test("launch", async ({ onTestFinished }) => {
  const desktop = await Desktop.start();
  onTestFinished(() => desktop.stop());
  const empty: number[] = [];
  const ours: number[] = [];
  for (let i = 0; i < LAUNCHES; i++) {
    empty.push(await timeToFirstPaint(desktop, "bench/empty-window"));
    ours.push(await timeToFirstPaint(desktop, "bin/quelmor"));
  }
  report("launch to first paint, an empty WebKitGTK window", median(empty), "ms");
  report("launch to first paint, the application", median(ours), "ms");
  report("their ratio", median(ours) / median(empty), "times", 1.5);
});

test("round trip", async ({ app }) => {
  // The page's clock counts whole milliseconds, so calls are timed in batches.
  const times = await app.evaluate(async (batchSize) => {
    const times = [];
    while (times.length < 40) {
      const start = performance.now();
      for (let i = 0; i < batchSize; i++) {
        await (await fetch("/command/vault_status", { method: "POST", body: "{}" })).json();
      }
      times.push((performance.now() - start) / batchSize);
    }
    return times;
  }, 25);
  report("a command's round trip from the page", median(times), "ms", 3);
});

test("idle memory", async ({ onTestFinished }) => {
  const desktop = await Desktop.start();
  onTestFinished(() => desktop.stop());
  const driver = desktop.run(built("bin/quelmor-driver"));
  driver.stdin.write('{"id":1,"cmd":"vault_status","payload":{}}\n');
  await once(driver.stdout, "data");
  const kilobytes = readFileSync(`/proc/${driver.pid}/status`, "utf8").match(/VmRSS:\s*(\d+)/)?.[1];
  report("resident memory of the idle driver", Number(kilobytes) / 1024, "MB", 40);
});
