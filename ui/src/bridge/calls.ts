// Calls and subscriptions that do not outlive a lock. What was asked of one vault is never answered
// into the next, and a flow that was waiting for a reply never takes its next step.

import { toAppError } from "./errors";
import { invoke, listen, type Subscription } from "./transport";

let untilLock = new AbortController();

/** Leaves every unanswered call pending for good, and ends the subscriptions made by `subscribe`. */
export function dropOutstanding(): void {
  untilLock.abort();
  untilLock = new AbortController();
}

/** Rejects with an `AppError`. */
export function call<Reply>(command: string, args: unknown): Promise<Reply> {
  const { signal } = untilLock;
  return new Promise((resolve, reject) => {
    invoke<Reply>(command, args === undefined ? {} : { args }).then(
      (reply) => signal.aborted || resolve(reply),
      (failure) => signal.aborted || reject(toAppError(failure)),
    );
  });
}

export function subscribe<Payload>(event: string, handler: (payload: Payload) => void): Subscription {
  const { signal } = untilLock;
  const subscription = listen(event, handler);
  const end = () => {
    signal.removeEventListener("abort", end);
    subscription.end();
  };
  signal.addEventListener("abort", end);
  return { ready: subscription.ready, end };
}
