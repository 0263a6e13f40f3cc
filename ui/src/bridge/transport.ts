// How the page and the shell reach each other: a command is a POST to the page's own origin, and
// an event arrives as a DOM event on the window. No other file knows this.

const SHELL_EVENT = "quelmor-event";

interface Delivery {
  event: string;
  payload: unknown;
}

/** Resolves with the JSON reply, or a Uint8Array for a raw one; rejects with the failure value. */
export async function invoke<Reply>(command: string, payload: object): Promise<Reply> {
  const response = await fetch(`/command/${encodeURIComponent(command)}`, {
    method: "POST",
    body: JSON.stringify(payload),
  });
  if (!response.ok) throw await response.json();
  const isRaw = response.headers.get("Content-Type")?.startsWith("application/octet-stream");
  return isRaw ? (new Uint8Array(await response.arrayBuffer()) as Reply) : response.json();
}

export interface Subscription {
  /** Resolves once the shell delivers the event; rejects when it refuses to. */
  ready: Promise<void>;
  /** No payload reaches the handler after this call. Calling it again does nothing. */
  end(): void;
}

export function listen<Payload>(event: string, handler: (payload: Payload) => void): Subscription {
  // An event may overtake the reply to the listen call, so the handler is in place first.
  const listening = new AbortController();
  window.addEventListener(
    SHELL_EVENT,
    (delivery) => {
      const { detail } = delivery as CustomEvent<Delivery>;
      if (detail.event === event) handler(detail.payload as Payload);
    },
    { signal: listening.signal },
  );

  const ready = invoke<void>("plugin:event|listen", { event });
  // The shell counts listeners, so the unlisten call must not overtake the listen call.
  listening.signal.addEventListener("abort", () => {
    ready.then(() => invoke("plugin:event|unlisten", { event })).catch(() => {});
  });
  return { ready, end: () => listening.abort() };
}
