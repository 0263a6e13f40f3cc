// As much of the WebDriver protocol as the tests need, spoken to WebKitWebDriver.

import type { ChildProcess } from "node:child_process";
import { once } from "node:events";
import { type AddressInfo, createServer } from "node:net";
import type { Desktop } from "./desktop";
import { until } from "./wait";

const START_ATTEMPTS = 3;
const START_TIMEOUT_MS = 30_000;
const COMMAND_TIMEOUT_MS = 90_000;

const KEY_CODES: Record<string, string> = {
  Backspace: "\uE003",
  Tab: "\uE004",
  Enter: "\uE007",
  Shift: "\uE008",
  Control: "\uE009",
  Alt: "\uE00A",
  Escape: "\uE00C",
  PageUp: "\uE00E",
  PageDown: "\uE00F",
  End: "\uE010",
  Home: "\uE011",
  ArrowLeft: "\uE012",
  ArrowUp: "\uE013",
  ArrowRight: "\uE014",
  ArrowDown: "\uE015",
  Delete: "\uE017",
};

export interface Point {
  x: number;
  y: number;
}

export type MouseStep = { move: Point } | { down: number } | { up: number };

async function freePort(): Promise<number> {
  const server = createServer().listen(0, "127.0.0.1");
  await once(server, "listening");
  const { port } = server.address() as AddressInfo;
  await once(server.close(), "close");
  return port;
}

async function request<T>(url: string, body: object | undefined, signal: AbortSignal): Promise<T> {
  const response = await fetch(url, { method: body ? "POST" : "GET", body: JSON.stringify(body), signal });
  const { value } = await response.json();
  if (!response.ok) throw new Error(`WebDriver: ${value.error}: ${value.message}`);
  return value;
}

export class WebDriver {
  private constructor(
    readonly process: ChildProcess,
    private readonly session: string,
  ) {}

  /** Starts the program under a WebKitWebDriver of its own. */
  static async start(desktop: Desktop, binary: string, env?: NodeJS.ProcessEnv): Promise<WebDriver> {
    // Another process may take a port between its being found free and its being used.
    for (let attempt = 1; ; attempt++) {
      const port = await freePort();
      const server = desktop.run("WebKitWebDriver", [`--port=${port}`], env);
      try {
        return new WebDriver(server, await WebDriver.newSession(`http://127.0.0.1:${port}`, binary));
      } catch (cause) {
        await desktop.end(server);
        if (attempt === START_ATTEMPTS)
          throw new Error(`${binary} did not start:\n${desktop.log}`, { cause });
      }
    }
  }

  private static async newSession(server: string, binary: string): Promise<string> {
    const signal = AbortSignal.timeout(START_TIMEOUT_MS);
    await until("WebKitWebDriver", () => request(`${server}/status`, undefined, signal).catch(() => false));
    const alwaysMatch = {
      timeouts: { script: COMMAND_TIMEOUT_MS, pageLoad: START_TIMEOUT_MS },
      "webkitgtk:browserOptions": { binary, args: [] },
    };
    const { sessionId } = await request<{ sessionId: string }>(
      `${server}/session`,
      { capabilities: { alwaysMatch } },
      signal,
    );
    return `${server}/session/${sessionId}`;
  }

  /** A POST with a body, else a GET; the path lies below the session. */
  send<T>(path: string, body?: object): Promise<T> {
    return request(`${this.session}/${path}`, body, AbortSignal.timeout(COMMAND_TIMEOUT_MS));
  }

  async mouse(steps: MouseStep[]): Promise<void> {
    const actions = steps.map((step) => {
      if ("down" in step) return { type: "pointerDown", button: step.down };
      if ("up" in step) return { type: "pointerUp", button: step.up };
      return { type: "pointerMove", duration: 0, x: Math.round(step.move.x), y: Math.round(step.move.y) };
    });
    await this.send("actions", { actions: [{ type: "pointer", id: "mouse", actions }] });
  }

  /** Presses the keys in order and releases them in reverse. */
  async chord(keys: string[]): Promise<void> {
    const values = keys.map((key) => KEY_CODES[key] ?? key);
    const actions = [
      ...values.map((value) => ({ type: "keyDown", value })),
      ...values.toReversed().map((value) => ({ type: "keyUp", value })),
    ];
    await this.send("actions", { actions: [{ type: "key", id: "keyboard", actions }] });
  }
}
