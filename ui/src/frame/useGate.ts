import { useCallback, useEffect, useState } from "react";
import { flushSync } from "react-dom";
import { dropOutstanding } from "../bridge/calls";
import { core, events } from "../bridge/commands";
import { ignore } from "../bridge/errors";
import type { VaultLocked } from "../bridge/records";

const DEFAULT_PATH = "~/Quelmor AI/personal.vault";

interface GateState {
  open: boolean;
  /** The open vault, else the one that was open last, else the default location. */
  path: string;
  /** Undefined until the core has said. */
  machineChecked?: boolean;
  /** Why the vault locked by itself. */
  lockNotice?: string;
  /** Nothing to unlock yet: the picker starts by making the first vault. */
  firstRun?: boolean;
  /** What the open vault cannot do. */
  vaultNotice?: string;
  locks: number;
}

function noticeFor({ reason, minutes }: VaultLocked): string {
  return reason === "sleep"
    ? "Locked while the computer was asleep."
    : `Locked after ${minutes} minutes without activity.`;
}

/** What stands between the user and the frame, and the way back out through a lock. */
export function useGate() {
  const [state, setState] = useState<GateState>({ open: false, path: DEFAULT_PATH, locks: 0 });

  const enter = useCallback(async () => {
    const status = await core.vaultStatus();
    setState((old) => ({
      ...old,
      open: status.open,
      path: status.path ?? (old.locks > 0 ? old.path : status.default_path),
      lockNotice: undefined,
      firstRun: status.first_run && old.locks === 0,
      vaultNotice: status.notice,
    }));
  }, []);

  const leave = useCallback((lockNotice?: string) => {
    // The vault's screens go first, so that none can start a call after the drop, and the picker
    // comes last, so that its own calls are not dropped.
    flushSync(() => setState(({ path, locks }) => ({ open: false, path, locks: locks + 1 })));
    dropOutstanding();
    setState((old) => ({ ...old, machineChecked: true, lockNotice }));
  }, []);

  useEffect(() => {
    const setChecked = (machineChecked: boolean) => setState((old) => ({ ...old, machineChecked }));
    // The picker waits for both replies: it must not flash before an open vault's frame.
    Promise.all([core.machineStatus().catch(ignore), enter().catch(ignore)]).then(([machine]) =>
      setChecked(machine?.checked ?? true),
    );
    return events.vaultLocked((locked) => leave(noticeFor(locked))).end;
  }, [enter, leave]);

  return {
    ...state,
    passMachineCheck: useCallback(() => setState((old) => ({ ...old, machineChecked: true })), []),
    /** Shows the frame of the vault that the core now holds open. */
    enter,
    /** Rejects, with everything left as it is, when the core could not lock. */
    lock: useCallback(() => core.vaultLock().then(() => leave()), [leave]),
  };
}
