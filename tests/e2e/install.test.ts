import { execFileSync, spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { expect, onTestFinished, test } from "vitest";
import { built } from "./harness/desktop";

test("the installed launcher starts a whole bundle, and the notices go with it", () => {
  const prefix = mkdtempSync(join(tmpdir(), "quelmor prefix "));
  onTestFinished(() => rmSync(prefix, { recursive: true }));
  const read = (path: string) => readFileSync(join(prefix, path), "utf8");
  execFileSync("cmake", ["--install", built("."), "--prefix", prefix]);

  const command = /^Exec=(.*)$/m.exec(read("share/applications/quelmor.desktop"))?.[1];
  const { stderr } = spawnSync("/bin/sh", ["-c", `${command}`], { env: { XDG_RUNTIME_DIR: "/nonexistent" } });
  expect(String(stderr)).toContain("there is no display");
  execFileSync("diff", ["--recursive", built("Resources"), join(prefix, "lib/quelmor/Resources")]);

  const notices = "share/doc/quelmor/licences";
  const listed = read(`${notices}/README.md`).match(/(?<=`)[\w./-]+(\.txt|\.md|\/)(?=`)/g);
  expect(listed?.filter((name) => !existsSync(join(prefix, notices, name)))).toEqual([]);
  expect(read(`${notices}/page/packages.md`)).toContain("## pdfjs-dist");
});
