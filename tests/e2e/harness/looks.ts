import { expect } from "vitest";
import type { App } from "./app";

const SIZES = [
  [900, 600],
  [1366, 768],
] as const;

/** Runs in the page: whatever reaches beyond the side of the window or of the box that scrolls it. */
function tooWide(): string[] {
  return [...document.querySelectorAll("body, .scroll")]
    .filter((box) => box.scrollWidth > box.clientWidth)
    .map((box) => box.className || box.tagName);
}

/** Runs in the page. */
function setTheme(theme: string | null): void {
  if (theme) document.documentElement.dataset.theme = theme;
  else delete document.documentElement.dataset.theme;
}

/**
 * Photographs the page, light and dark, in the smallest window and the usual one, as
 * build/screenshots/<name>-<width>-<theme>.png. Fails if anything is too wide for either. `inEachSize` is
 * done again once the window has its size, as resting the pointer on what has moved.
 */
export async function photograph(app: App, name: string, inEachSize?: () => Promise<void>): Promise<void> {
  const themeBefore = await app.evaluate(() => document.documentElement.getAttribute("data-theme"));
  for (const [width, height] of SIZES) {
    await app.resize(width, height);
    await inEachSize?.();
    for (const theme of ["light", "dark"]) {
      await app.evaluate(setTheme, theme);
      await app.screenshot(`${name}-${width}-${theme}`);
    }
    expect(await app.evaluate(tooWide), `too wide in ${name} at ${width}`).toEqual([]);
  }
  await app.evaluate(setTheme, themeBefore);
}
