import { readdirSync, readFileSync } from "node:fs";
import react from "@vitejs/plugin-react";
import { defineConfig, type Plugin } from "vitest/config";

/** What pdf.js fetches while it draws, served under /pdfjs/. WebAssembly is off, so its modules stay behind. */
const pdfData: Plugin = {
  name: "pdf-data",
  generateBundle() {
    for (const folder of ["cmaps", "standard_fonts", "iccs", "wasm"]) {
      const from = new URL(`node_modules/pdfjs-dist/${folder}/`, import.meta.url);
      for (const name of readdirSync(from).filter((name) => !name.endsWith(".wasm"))) {
        const source = readFileSync(new URL(name, from));
        this.emitFile({ type: "asset", fileName: `pdfjs/${folder}/${name}`, source });
      }
    }
  },
};

export default defineConfig({
  plugins: [react(), pdfData],
  logLevel: "warn",
  server: { host: "127.0.0.1", port: 1420, strictPort: true },
  build: {
    outDir: "../build/ui",
    emptyOutDir: true,
    target: "safari16",
    license: { fileName: "licences.md" },
    // The content security policy allows fonts from the page's origin only, not as data addresses.
    assetsInlineLimit: 0,
    // Nothing is fetched over a network, so one large script costs less than several small ones.
    chunkSizeWarningLimit: 1500,
    modulePreload: false,
  },
  test: { include: ["src/**/*.test.{ts,tsx}"] },
});
