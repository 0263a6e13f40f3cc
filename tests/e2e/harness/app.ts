// The application in its real window, and the things that a person does with it. Every verb waits for its
// target, so a test needs no pause of its own.

import { copyFileSync, mkdirSync, writeFileSync } from "node:fs";
import { basename, dirname, join } from "node:path";
import { BUILD, built, Desktop } from "./desktop";
import { aimHeld, guardAim, locate, type Target } from "./locate";
import { captureScreen } from "./screen";
import { type Patience, until } from "./wait";
import { type Point, WebDriver } from "./webdriver";

const LEFT_BUTTON = 0;
const RIGHT_BUTTON = 2;

export interface ShownDialog {
  kind: "open" | "folder" | "save";
  title: string;
  name: string;
}

export class App {
  private constructor(
    readonly desktop: Desktop,
    public driver: WebDriver,
  ) {}

  /**
   * Opens the window with an empty home folder. `env` is added to the program's environment. Without
   * `resources`, the program runs from a folder of its own, away from the bundle's detection service and PDFium.
   */
  static async launch(env?: NodeJS.ProcessEnv, { resources = true } = {}): Promise<App> {
    const desktop = await Desktop.start();
    try {
      let program = built("tests/quelmor-e2e");
      if (!resources) {
        const alone = join(desktop.home, "alone", "bin", basename(program));
        mkdirSync(dirname(alone), { recursive: true });
        copyFileSync(program, alone);
        program = alone;
      }
      const app = new App(desktop, await WebDriver.start(desktop, program, env));
      await app.drawn();
      return app;
    } catch (error) {
      await desktop.stop();
      throw error;
    }
  }

  /** Ends the program and starts it again in the same home folder. */
  async restart(env?: NodeJS.ProcessEnv): Promise<void> {
    await this.desktop.end(this.driver.process);
    this.driver = await WebDriver.start(this.desktop, built("tests/quelmor-e2e"), env);
    await this.drawn();
  }

  /** Loads the page anew, so that it sees what `call` has changed behind its back. */
  async reload(): Promise<void> {
    // The old page may still answer after the command returns; a mark on it tells the two apart.
    await this.evaluate(() => {
      (window as { leaving?: boolean }).leaving = true;
    });
    await this.driver.send("refresh", {});
    await this.drawn();
  }

  close(): Promise<void> {
    return this.desktop.stop();
  }

  /** A path in the home folder, which is removed at the end. */
  path(...names: string[]): string {
    return join(this.desktop.home, ...names);
  }

  /** Runs a function in the page. It sees only its arguments; they and its result travel as JSON. */
  async evaluate<Args extends unknown[], Result>(
    action: (...args: Args) => Result,
    ...args: Args
  ): Promise<Awaited<Result>> {
    const script = `const [args, done] = arguments;
      (async () => (${action})(...JSON.parse(args)))().then(
        (value) => done(JSON.stringify({ value })),
        (error) => done(JSON.stringify({ error: String(error) })));`;
    const outcome = await this.driver.send<string>("execute/async", { script, args: [JSON.stringify(args)] });
    const { value, error } = JSON.parse(outcome);
    if (error) throw new Error(`In the page: ${error}`);
    return value;
  }

  /** Calls a command as the page does. A raw reply comes as a list of bytes; a failure's value is thrown. */
  async call<Reply = unknown>(command: string, args?: unknown): Promise<Reply> {
    const { ok, value } = await this.evaluate(
      async (command, body) => {
        const response = await fetch(`/command/${encodeURIComponent(command)}`, { method: "POST", body });
        const isRaw = response.headers.get("Content-Type") === "application/octet-stream";
        const value = isRaw ? [...new Uint8Array(await response.arrayBuffer())] : await response.json();
        return { ok: response.ok, value };
      },
      command,
      JSON.stringify({ args }),
    );
    if (!ok) throw value;
    return value;
  }

  /** Emits an event as if the core had. */
  async emit(event: string, payload: unknown): Promise<void> {
    await this.call("test|emit", { event, payload });
  }

  /** Runs SQL on the open vault's database behind the core's back, as damage or tampering would. */
  async alterVault(sql: string): Promise<void> {
    await this.call("test|sql", sql);
  }

  /** Queues the answer to the next file dialog. Null, like an empty queue, cancels. */
  async answerDialog(path: string | null): Promise<void> {
    await this.call("test|answer_dialog", path);
  }

  /** The file dialogs asked for so far. */
  dialogs(): Promise<ShownDialog[]> {
    return this.call("test|dialogs");
  }

  async click(target: Target): Promise<void> {
    await this.clickOn(target, LEFT_BUTTON);
  }

  async rightClick(target: Target): Promise<void> {
    await this.clickOn(target, RIGHT_BUTTON);
  }

  private async clickOn(target: Target, button: number, editable = false): Promise<void> {
    await until("a click to land", async () => {
      const point = await this.pointOf(target, editable);
      await this.evaluate(guardAim);
      await this.clickAt(point, button);
      return this.evaluate(aimHeld).catch((error: Error) => {
        // A click that reloads the page leaves nobody to ask, and has plainly landed.
        if (error.message.includes("before the unload event")) return true;
        throw error;
      });
    });
  }

  clickAt(point: Point, button = LEFT_BUTTON): Promise<void> {
    return this.driver.mouse([{ move: point }, { down: button }, { up: button }]);
  }

  async hover(target: Target): Promise<void> {
    await this.driver.mouse([{ move: await this.pointOf(target) }]);
  }

  drag(from: Point, to: Point): Promise<void> {
    return this.driver.mouse([{ move: from }, { down: LEFT_BUTTON }, { move: to }, { up: LEFT_BUTTON }]);
  }

  /** Replaces what a field holds. */
  async type(field: Target, text: string): Promise<void> {
    await this.clickOn(field, LEFT_BUTTON, true);
    await this.evaluate((text) => {
      document.execCommand("selectAll");
      document.execCommand(text ? "insertText" : "delete", false, text);
    }, text);
  }

  /** Picks an option of a `select` by its text. */
  async choose(field: Target, option: string): Promise<void> {
    const pick = ({ x, y }: Point, text: string) => {
      const select = document.elementFromPoint(x, y)?.closest("select");
      const index = [...(select?.options ?? [])].findIndex((each) => each.text === text);
      if (!select || index < 0) return false;
      select.selectedIndex = index;
      select.dispatchEvent(new Event("change", { bubbles: true }));
      return true;
    };
    await until(`the option "${option}"`, async () =>
      this.evaluate(pick, await this.pointOf(field, true), option),
    );
  }

  /** Real key strokes, one after another: `press("a", "Control+z", "Shift+Enter")`. */
  async press(...strokes: string[]): Promise<void> {
    for (const stroke of strokes) await this.driver.chord(stroke.split(/\+(?=.)/));
  }

  /** The visible text of each element that a CSS selector finds; of a field, its value. */
  texts(css: string): Promise<string[]> {
    return this.evaluate(
      (css) =>
        [...document.querySelectorAll<HTMLInputElement>(css)].map((element) =>
          element.matches("input, textarea, select") ? element.value : element.innerText,
        ),
      css,
    );
  }

  /** The visible text of the page, or of a part, with each run of white space as one blank. */
  async text(css = "body"): Promise<string> {
    return (await this.texts(css)).join(" ").replace(/\s+/g, " ").trim();
  }

  async waitForText(text: string, patience?: Patience): Promise<void> {
    await this.expecting(`the text "${text}"`, async () => (await this.text()).includes(text), patience);
  }

  async waitForNoText(text: string, patience?: Patience): Promise<void> {
    await this.expecting(`"${text}" to go`, async () => !(await this.text()).includes(text), patience);
  }

  /** Where a click reaches the target, once it is there, enabled and uncovered. */
  pointOf(target: Target, editable = false): Promise<Point> {
    const wanted = typeof target === "string" ? { label: target } : target;
    return this.expecting(JSON.stringify(target), () => this.evaluate(locate, wanted, editable));
  }

  /** Asks for a size of the window; gives the size that the page then has. */
  async resize(width: number, height: number): Promise<[number, number]> {
    const given = await this.driver.send<{ width: number; height: number }>("window/rect", { width, height });
    return until("the page to follow the window", async () => {
      const size = await this.evaluate((): [number, number] => [innerWidth, innerHeight]);
      return size[0] === given.width && size[1] === given.height && size;
    });
  }

  /** Writes build/screenshots/<name>.png and gives its path. */
  async screenshot(name: string): Promise<string> {
    const [width, height] = await this.evaluate(async (): Promise<[number, number]> => {
      await document.fonts.ready;
      // Ending a change of colour may start another in a child, and a frame reaches the screen late.
      for (let frame = 0; frame < 4; frame++) {
        for (const animation of document.getAnimations()) {
          if (animation.effect?.getComputedTiming().endTime !== Infinity) animation.finish();
        }
        await new Promise((drawn) => {
          requestAnimationFrame(drawn);
          setTimeout(drawn, 500);
        });
      }
      return [innerWidth, innerHeight];
    });
    const path = join(BUILD, "screenshots", `${name}.png`);
    mkdirSync(dirname(path), { recursive: true });
    writeFileSync(path, captureScreen(this.desktop, width, height));
    return path;
  }

  private async drawn(): Promise<void> {
    // A script that meets the page while it is still being loaded fails.
    const drawn = () =>
      this.evaluate(
        () => !(window as { leaving?: boolean }).leaving && !!document.querySelector("#root *"),
      ).catch(() => false);
    try {
      await until("the page", drawn);
    } catch {
      // A load that a busy machine lost is asked for once more; a page that cannot draw fails all the same.
      const state = await this.evaluate(() => `${document.readyState} ${location.href}`).catch(String);
      console.error(`The page was not drawn (${state}); loading it again.\n${this.desktop.log}`);
      await this.driver.send("refresh", {}).catch(() => {});
      await until("the page", drawn).catch((error: Error) => {
        throw new Error(`${error.message}:\n${this.desktop.log}`);
      });
    }
  }

  private async expecting<T>(what: string, probe: () => Promise<T>, patience?: Patience) {
    try {
      return await until(what, probe, patience);
    } catch (error) {
      throw new Error(`${(error as Error).message}. The page says: ${(await this.text()).slice(0, 2000)}`);
    }
  }
}
