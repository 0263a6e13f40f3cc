import { defineConfig } from "vitest/config";

export default defineConfig(({ mode }) => ({
  test: {
    include: [mode === "bench" ? "*.bench.ts" : "*.test.ts"],
    // A window is five processes, and a benchmark wants the machine to itself.
    maxWorkers: mode === "bench" ? 1 : "50%",
    disableConsoleIntercept: true,
    testTimeout: 300_000,
    hookTimeout: 120_000,
    expect: { poll: { timeout: 30_000 } },
  },
}));
