import { useEffect } from "react";
import { core } from "../bridge/commands";
import { ignore } from "../bridge/errors";

const PING_INTERVAL_MS = 30_000;
const ACTIVITY = ["mousemove", "mousedown", "keydown", "wheel", "touchstart"];

/** Tells the core that the user is there, until the returned function is called. */
export function pingOnActivity(): () => void {
  const listening = new AbortController();
  let lastPing = -Infinity;
  const ping = () => {
    if (performance.now() - lastPing < PING_INTERVAL_MS) return;
    lastPing = performance.now();
    core.vaultTouch().catch(ignore);
  };
  for (const type of ACTIVITY) {
    window.addEventListener(type, ping, { passive: true, capture: true, signal: listening.signal });
  }
  return () => listening.abort();
}

/** Keeps the vault from locking while the user only reads or types. */
export function useActivityPing(): void {
  useEffect(pingOnActivity, []);
}
