// All that a test of the window imports:
//
//   test("a wrong passphrase is refused", async ({ app }) => {
//     await app.type("Passphrase", "wrong");
//     await app.click("Unlock");
//     await app.waitForText("not right");
//   });

import { setTimeout as sleep } from "node:timers/promises";
import { test as plainTest } from "vitest";
import { App } from "./app";

export { expect } from "vitest";
export { median, report } from "./figures";
export { until } from "./wait";
export { App };

/** Gives each test a freshly started `app`, and leaves a screenshot in build/screenshots/failed if it fails. */
export const test = plainTest.extend<{ app: App }>({
  app: async ({ task }, use) => {
    const app = await App.launch();
    await use(app);
    if (task.result?.state === "fail") {
      console.error(app.desktop.log);
      // The page may be past answering.
      const screenshot = app.screenshot(`failed/${task.name.replace(/\W+/g, "-")}`).catch(() => {});
      await Promise.race([screenshot, sleep(10_000, undefined, { ref: false })]);
    }
    await app.close();
  },
});
