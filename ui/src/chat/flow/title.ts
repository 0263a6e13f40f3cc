const LONGEST = 48;
/** A title is cut at a blank only if more than this is left. */
const SHORTEST_CUT = 24;

/** The title of a conversation that begins with `question`. */
export function titleOfQuestion(question: string): string {
  const line = [...(question.trim().split("\n", 1)[0] ?? "").trim().replace(/\s+/g, " ")];
  const joined = (characters: string[]) => characters.join("").replace(/[.:;,]+$/, "");
  if (line.length <= LONGEST) return joined(line) || "New chat";
  const lastBlank = line.lastIndexOf(" ", LONGEST - 1);
  return `${joined(line.slice(0, lastBlank > SHORTEST_CUT ? lastBlank : LONGEST))}…`;
}
