import { expect, test } from "vitest";
import { verdictFor } from "./MachineCheck";

test.each<[string | undefined, string]>([
  [
    "processor, 2 threads, 14 ms a question, 60 ms a passage",
    "Search will use the processor: 2 threads, 14 ms a question, 60 ms a passage.",
  ],
  ["processor, 1 thread, 40 ms a question", "Search will use the processor: 1 thread, 40 ms a question."],
  ["processor", "Ready. There was nothing to time."],
  [undefined, "Ready. There was nothing to time."],
])("the runner %j reads %j", (runner, verdict) => {
  expect(verdictFor(runner)).toBe(verdict);
});
