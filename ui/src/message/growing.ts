/** Shorter stretches cost more in components than they save in parsing. */
const STRETCH_LENGTH = 600;
const FENCE = /^\s*(`{3,}|~{3,})(?!.*`)/;
const OUTER_LIST_ITEM = /^(?:[-*+]|\d+[.)]) /;

/**
 * Cuts Markdown that is still being written into stretches that look the same drawn one by one, so
 * that only the last has to be parsed again as the text grows.
 */
export function stretchesOf(markdown: string): string[] {
  const stretches: string[] = [];
  let start = 0;
  let at = 0;
  let fence: string | undefined;
  let afterBlank = false;
  for (const line of markdown.split("\n")) {
    const beginsBlock = !fence && ((afterBlank && /^\S/.test(line)) || OUTER_LIST_ITEM.test(line));
    if (beginsBlock && at - start >= STRETCH_LENGTH) {
      stretches.push(markdown.slice(start, at));
      start = at;
    }
    const run = line.match(FENCE)?.[1];
    if (!fence) fence = run;
    else if (run?.startsWith(fence) && line.trim() === run) fence = undefined;
    afterBlank = line.trim() === "";
    at += line.length + 1;
  }
  return [...stretches, markdown.slice(start)];
}
