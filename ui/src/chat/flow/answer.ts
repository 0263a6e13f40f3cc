import { events } from "../../bridge/commands";
import { toAppError } from "../../bridge/errors";
import type { StreamEvent } from "../../bridge/records";
import { failedAnswer, STOPPED_BEFORE_IT_BEGAN } from "../wording";
import type { Turn } from "./state";

type Ending = Exclude<StreamEvent, { kind: "delta" }>;

/**
 * Follows an answer to its end, and resolves with what that end adds to its turn. `grow` is given
 * the text so far, at most once an animation frame however many pieces arrive.
 */
export function followAnswer(
  channel: string,
  grow: (text: { real: string; sent: string }) => void,
): Promise<Partial<Turn>> {
  const text = { real: "", sent: "" };
  let frame: number | undefined;
  const flush = () => {
    frame = undefined;
    grow({ ...text });
  };

  return new Promise((resolve) => {
    const end = (ending: Ending) => {
      if (frame !== undefined) cancelAnimationFrame(frame);
      subscription.end();
      resolve(outcomeOf(ending));
    };
    const subscription = events.answer(channel, (event) => {
      if (event.kind !== "delta") return end(event);
      text.real += event.text_real;
      text.sent += event.text_sent;
      frame ??= requestAnimationFrame(flush);
    });
    subscription.ready.catch((failure) => end({ kind: "error", error: toAppError(failure) }));
  });
}

function outcomeOf(ending: Ending): Partial<Turn> {
  if (ending.kind === "error") return { failed: failedAnswer(ending.error.code, ending.error.message) };
  const { message, restorations, unknown_tokens: unknownTokens, stopped } = ending;
  const failed = stopped && !message.content_real ? STOPPED_BEFORE_IT_BEGAN : undefined;
  return { message, restorations, unknownTokens, stopped, failed };
}
