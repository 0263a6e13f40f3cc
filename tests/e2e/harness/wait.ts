import { setTimeout as sleep } from "node:timers/promises";

/** Long enough for a key derivation on a busy machine; a test that passes never waits it out. */
const PATIENCE_MS = 30_000;

export interface Patience {
  timeout?: number;
  interval?: number;
}

/** Repeats the probe until it gives something truthy. */
export async function until<T>(
  what: string,
  probe: () => T | Promise<T>,
  { timeout = PATIENCE_MS, interval = 25 }: Patience = {},
): Promise<Exclude<NonNullable<T>, false>> {
  const deadline = performance.now() + timeout;
  for (;;) {
    const found = await probe();
    if (found) return found as Exclude<NonNullable<T>, false>;
    if (performance.now() > deadline) throw new Error(`Gave up waiting for ${what}`);
    await sleep(interval);
  }
}
