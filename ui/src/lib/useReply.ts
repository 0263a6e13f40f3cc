import { useCallback, useEffect, useRef, useState } from "react";
import { messageOf } from "../bridge/errors";

export interface Reply<Value> {
  /** Undefined until the first reply. A failed reload leaves it as it was. */
  value: Value | undefined;
  /** The message of the latest read, when that failed. */
  error: string | undefined;
  /** Reads again, keeping `value` meanwhile. Never rejects. */
  reload(): Promise<void>;
  /** Changes `value` without asking the core. */
  update(change: (value: Value | undefined) => Value): void;
}

interface Held<Value> {
  read: unknown;
  value?: Value;
  error?: string;
}

/**
 * What `read` answers, asked on mounting and whenever `read` changes, so pass a stable function
 * (`useCallback`). It may return undefined for "nothing to ask". The value belongs to the `read`
 * that gave it and is never shown under another, and only the latest reply counts.
 */
export function useReply<Value>(read: () => Promise<Value> | undefined): Reply<Value> {
  const [held, setHeld] = useState<Held<Value>>({ read });
  const latest = useRef({ read, ticket: 0 });

  const change = useCallback(
    (next: (value: Value | undefined) => Omit<Held<Value>, "read">) => {
      if (latest.current.read !== read) return;
      setHeld((old) => ({ read, ...next(old.read === read ? old.value : undefined) }));
    },
    [read],
  );

  const reload = useCallback(async () => {
    if (latest.current.read !== read) return;
    const ticket = ++latest.current.ticket;
    try {
      const value = await read();
      if (ticket === latest.current.ticket) change(() => ({ value }));
    } catch (failure) {
      if (ticket === latest.current.ticket) change((value) => ({ value, error: messageOf(failure) }));
    }
  }, [read, change]);

  const update = useCallback<Reply<Value>["update"]>(
    (next) => change((value) => ({ value: next(value) })),
    [change],
  );

  useEffect(() => {
    latest.current.read = read;
    reload();
  }, [read, reload]);

  const { value, error } = held.read === read ? held : ({} as Partial<Held<Value>>);
  return { value, error, reload, update };
}
