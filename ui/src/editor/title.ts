const LONGEST = 60;

/** A name for a file made of `markdown`: its first line, without markup or a prefix such as "Re:". */
export function titleOfText(markdown: string): string {
  const lines = markdown.replace(/[*_`#>]/g, "").split("\n");
  const first = lines.map((line) => line.replace(/^\s*(subject|re|fwd?)\s*:/i, "").trim()).find(Boolean);
  const characters = [...(first ?? "Draft")];
  return characters.length > LONGEST
    ? `${characters.slice(0, LONGEST).join("").trim()}…`
    : characters.join("");
}
