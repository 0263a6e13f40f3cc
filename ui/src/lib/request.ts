// A request body as the audit log holds it, read back into the texts that a provider was given.

export type Speaker = "system" | "user" | "assistant";

export interface RequestPart {
  speaker: Speaker;
  text: string;
}

type Json = unknown;

function isObject(value: Json): value is Record<string, Json> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** A text, or the texts of a list of parts ({"text": …}), one after the other. */
function textOf(content: Json): string | undefined {
  if (typeof content === "string") return content;
  const parts = isObject(content) ? content.parts : content;
  if (!Array.isArray(parts)) return undefined;
  const texts = parts.flatMap((part) => (isObject(part) && typeof part.text === "string" ? [part.text] : []));
  return texts.length > 0 ? texts.join("\n\n") : undefined;
}

function speakerOf(role: Json): Speaker {
  if (role === "system" || role === "developer") return "system";
  return role === "assistant" || role === "model" ? "assistant" : "user";
}

function turnsOf(turns: Json, content: "content" | "parts"): RequestPart[] {
  if (!Array.isArray(turns)) return [];
  return turns.flatMap((turn) => {
    if (!isObject(turn)) return [];
    const text = textOf(content === "parts" ? turn : turn.content);
    return text === undefined ? [] : [{ speaker: speakerOf(turn.role), text }];
  });
}

/**
 * The instructions and the turns of a request, in the order the provider read them; undefined for a
 * body of no shape this program sends, which is then best shown as it is.
 */
export function partsOfRequest(payload: string): RequestPart[] | undefined {
  let body: Json;
  try {
    body = JSON.parse(payload);
  } catch {
    return undefined;
  }
  if (!isObject(body)) return undefined;
  const system = textOf(body.system) ?? textOf(body.systemInstruction);
  const turns = [...turnsOf(body.messages, "content"), ...turnsOf(body.contents, "parts")];
  if (turns.length === 0) return undefined;
  return system ? [{ speaker: "system", text: system }, ...turns] : turns;
}
