import { expect, test, vi } from "vitest";
import { core } from "../bridge/commands";
import { pingOnActivity } from "./useActivityPing";

test("two minutes of moving the mouse tell the core five times", () => {
  vi.useFakeTimers();
  vi.stubGlobal("window", new EventTarget());
  const touch = vi.spyOn(core, "vaultTouch").mockResolvedValue(null);

  const stop = pingOnActivity();
  for (let second = 0; second <= 120; second++) {
    window.dispatchEvent(new Event("mousemove"));
    vi.advanceTimersByTime(1000);
  }
  stop();
  expect(touch).toHaveBeenCalledTimes(5);
});
