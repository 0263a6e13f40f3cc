// What a person does to a document that is being revised.

import type { App } from "./app";

/** Drags the mouse from the first letter of `first` to the last of `last`, across lines or down a turned page. */
export async function highlight(app: App, first: string, last = first): Promise<void> {
  const edge = (words: string, atEnd: boolean) => {
    const nodes = document.createTreeWalker(
      document.querySelector("[aria-label='The document']") as Node,
      NodeFilter.SHOW_TEXT,
    );
    for (let node = nodes.nextNode(); node; node = nodes.nextNode()) {
      const start = node.textContent?.indexOf(words) ?? -1;
      if (start < 0) continue;
      const range = new Range();
      range.setStart(node, start);
      range.setEnd(node, start + words.length);
      const box = range.getBoundingClientRect();
      if (box.height > 2 * box.width) {
        return { x: Math.round(box.x + box.width / 2), y: Math.round(atEnd ? box.bottom - 1 : box.top + 1) };
      }
      return { x: Math.round(atEnd ? box.right - 1 : box.left + 1), y: Math.round(box.y + box.height / 2) };
    }
    throw new Error(`not shown: ${words}`);
  };
  await app.waitForText(first);
  await app.evaluate(() => getSelection()?.removeAllRanges());
  await app.drag(await app.evaluate(edge, first, false), await app.evaluate(edge, last, true));
}

export async function suggest(app: App, instruction: string): Promise<void> {
  await app.type("The change", instruction);
  await app.press("Enter");
}
