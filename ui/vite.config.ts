import react from "@vitejs/plugin-react";
import { defineConfig } from "vitest/config";

export default defineConfig({
  plugins: [react()],
  server: { host: "127.0.0.1", port: 1420, strictPort: true },
  build: {
    outDir: "../build/ui",
    emptyOutDir: true,
    target: "safari16",
    // The content security policy allows fonts from the page's origin only, not as data addresses.
    assetsInlineLimit: 0,
    // Nothing is fetched over a network, so one large script costs less than several small ones.
    chunkSizeWarningLimit: 1500,
    modulePreload: false,
  },
  test: { include: ["src/**/*.test.{ts,tsx}"] },
});
