// Small pieces of wording that many screens share.

/** "1 model", "2 models"; give `many` when it is not `one` with an "s". */
export function counted(count: number, one: string, many = `${one}s`): string {
  return `${count} ${count === 1 ? one : many}`;
}

/** "a", "a and b", "a, b and c". */
export function listed(parts: string[]): string {
  return parts.length < 2 ? parts.join("") : `${parts.slice(0, -1).join(", ")} and ${parts.at(-1)}`;
}

export function capitalised(text: string): string {
  return text.replace(/^./u, (first) => first.toUpperCase());
}

/** The last segment of a path that is not empty. */
export function fileName(path: string): string {
  return path.split(/[/\\]/).findLast(Boolean) ?? "";
}

/** A path without its last segment. */
export function folderOf(path = ""): string {
  return path.replace(/[/\\]?[^/\\]*$/, "");
}

/** The terms of a box that holds one a line: trimmed, without the empty lines. */
export function termsOf(text: string): string[] {
  return text
    .split("\n")
    .map((line) => line.trim())
    .filter(Boolean);
}

export function wordCount(text: string): number {
  return text.match(/\S+/g)?.length ?? 0;
}

/** `name`, followed by ", page 3" when there is a page. */
export function atPage(name: string, page: number | undefined): string {
  return page === undefined ? name : `${name}, page ${page}`;
}

/** Keeps the first of the texts that differ only in case or in the white space around them. */
export function withoutRepeats(texts: string[]): string[] {
  const seen = new Set<string>();
  return texts.filter((text) => {
    const key = text.trim().toLowerCase();
    return !seen.has(key) && seen.add(key);
  });
}
