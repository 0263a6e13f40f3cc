import { useCallback, useState } from "react";
import { messageOf } from "../bridge/errors";

export interface Action {
  busy: boolean;
  /** The message of the last failure, until the next run. */
  error: string | undefined;
  setError(message: string | undefined): void;
  /** Clears the error and is busy while `work` runs. Never rejects. */
  run(work: () => Promise<unknown>): Promise<void>;
}

/** Something the user set off: whether it is still running, and why it failed. */
export function useAction(): Action {
  const [running, setRunning] = useState(0);
  const [error, setError] = useState<string>();

  const run = useCallback(async (work: () => Promise<unknown>) => {
    setError(undefined);
    setRunning((count) => count + 1);
    try {
      await work();
    } catch (failure) {
      setError(messageOf(failure));
    } finally {
      setRunning((count) => count - 1);
    }
  }, []);

  return { busy: running > 0, error, setError, run };
}
