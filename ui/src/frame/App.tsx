import { Fragment, useRef } from "react";
import { ContextMenuHost } from "../kit";
import { Backdrop } from "../vault/GateCard";
import { MachineCheck } from "../vault/MachineCheck";
import { VaultPicker } from "../vault/VaultPicker";
import { Frame } from "./Frame";
import { useGate } from "./useGate";

/**
 * A lock rebuilds everything below this component, so whatever a screen keeps in React state is
 * discarded with it; keep nothing of a vault anywhere else. Only the vault's path and the
 * workspace's id last.
 */
export function App() {
  const gate = useGate();
  const lastWorkspaceId = useRef("");

  function content() {
    if (gate.open) {
      return (
        <Frame
          path={gate.path}
          notice={gate.vaultNotice}
          lastWorkspaceId={lastWorkspaceId}
          onLock={gate.lock}
        />
      );
    }
    if (gate.machineChecked === undefined) return <Backdrop />;
    if (!gate.machineChecked) return <MachineCheck onDone={gate.passMachineCheck} />;
    return (
      <VaultPicker
        key={gate.path}
        path={gate.path}
        lockNotice={gate.lockNotice}
        firstRun={gate.firstRun ?? false}
        onOpened={gate.enter}
      />
    );
  }

  return (
    <Fragment key={gate.locks}>
      {content()}
      <ContextMenuHost />
    </Fragment>
  );
}
