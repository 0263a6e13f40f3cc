// A desktop of one's own: a virtual screen and an empty home folder, shared with no other test.

import { type ChildProcess, execFileSync, spawn } from "node:child_process";
import { once } from "node:events";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

export const BUILD = resolve(import.meta.dirname, "../../../build");

/** A path in the application bundle, as in "bin/quelmor". */
export const built = (path: string) => join(BUILD, process.env.PRESET ?? "release", path);

export const SCREEN = { width: 1600, height: 1200 };

export class Desktop {
  readonly home = mkdtempSync(join(tmpdir(), "quelmor-e2e-"));
  /** The screen's pixels, as an XWD file that is always current. */
  readonly framebuffer = join(this.home, "Xvfb_screen0");
  /** What the programs wrote to standard output and error. */
  log = "";
  private display = "";
  private readonly running = new Set<ChildProcess>();

  static async start(): Promise<Desktop> {
    const desktop = new Desktop();
    const screen = ["-screen", "0", `${SCREEN.width}x${SCREEN.height}x24`, "-fbdir", desktop.home];
    const xvfb = desktop.run("Xvfb", [
      "-displayfd",
      "1",
      "-nolisten",
      "tcp",
      "-noreset",
      "-nocursor",
      ...screen,
    ]);
    desktop.display = await new Promise((ready, fail) => {
      xvfb.stdout.once("data", (number) => ready(`:${String(number).trim()}`));
      xvfb.once("error", fail).once("exit", () => fail(new Error(`Xvfb did not start: ${desktop.log}`)));
    });
    return desktop;
  }

  /** Starts a program on this desktop. It ends with the desktop, or with this process should that be killed. */
  run(program: string, args: string[] = [], env: NodeJS.ProcessEnv = {}) {
    const child = spawn("setpriv", ["--pdeathsig", "TERM", program, ...args], {
      detached: true,
      stdio: "pipe",
      env: { ...this.environment(), ...env },
    });
    for (const output of [child.stdout, child.stderr]) {
      output.on("data", (text) => {
        this.log += text;
      });
    }
    this.running.add(child);
    return child;
  }

  /** Ends a program and everything that it started. */
  async end(child: ChildProcess): Promise<void> {
    if (!this.running.delete(child) || !child.pid) return;
    const exited = child.exitCode === null && child.signalCode === null && once(child, "exit");
    try {
      process.kill(-child.pid, "SIGTERM");
    } catch {
      // The whole group has ended by itself.
    }
    await exited;
  }

  /**
   * How many of the toolkit's own popups are on the screen, tooltips among them. The page draws its
   * tooltips itself, so that none outlives what it was about.
   */
  popups(): number {
    const info = (...args: string[]) =>
      execFileSync("xwininfo", [...args, "-display", this.display], { encoding: "utf8" });
    const windows = [...info("-root", "-children").matchAll(/^\s+(0x[0-9a-f]+)/gm)];
    return windows
      .map(([, id]) => info("-id", id as string))
      .filter((one) => /Map State: IsViewable/.test(one) && /Override Redirect State: yes/.test(one)).length;
  }

  async stop(): Promise<void> {
    for (const child of [...this.running].reverse()) await this.end(child);
    rmSync(this.home, { recursive: true, force: true, maxRetries: 10 });
  }

  private environment(): NodeJS.ProcessEnv {
    return {
      PATH: process.env.PATH,
      HOME: this.home,
      XDG_RUNTIME_DIR: this.home,
      TMPDIR: this.home,
      DISPLAY: this.display,
      LANG: "C.UTF-8",
      TZ: "UTC",
      // There is no session bus, no accessibility bus and no graphics card to wait for.
      DBUS_SESSION_BUS_ADDRESS: "disabled:",
      GSETTINGS_BACKEND: "memory",
      NO_AT_BRIDGE: "1",
      WEBKIT_DISABLE_COMPOSITING_MODE: "1",
    };
  }
}
