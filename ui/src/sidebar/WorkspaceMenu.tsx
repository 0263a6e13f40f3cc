import { Check, ChevronsUpDown, Plus, SlidersHorizontal } from "lucide-react";
import { type RefObject, useRef, useState } from "react";
import type { Workspace } from "../bridge/records";
import type { ScreenId } from "../frame/screen";
import { Dot } from "../kit";
import { useFocusReturn, walkWithArrows } from "../lib/focus";
import { useDismiss } from "../lib/useDismiss";

interface WorkspaceMenuProps {
  workspaces: Workspace[];
  current: Workspace | undefined;
  onChoose(id: string): void;
  onShow(screen: ScreenId): void;
}

export function WorkspaceMenu(props: WorkspaceMenuProps) {
  const { current } = props;
  const [open, setOpen] = useState(false);
  const selector = useRef<HTMLDivElement>(null);

  return (
    <div ref={selector} className="side-workspace">
      <button
        type="button"
        className="side-button"
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={() => setOpen(!open)}
      >
        <Dot colour={current?.colour} />
        <span className="side-label">
          <b className="cut">{current?.name ?? "No workspace"}</b>
          <small>Workspace</small>
        </span>
        <ChevronsUpDown />
      </button>
      {open && <Choices {...props} selector={selector} close={() => setOpen(false)} />}
    </div>
  );
}

function Choices(props: WorkspaceMenuProps & { selector: RefObject<HTMLElement | null>; close(): void }) {
  const { workspaces, current, onChoose, onShow, selector, close } = props;
  useFocusReturn();
  useDismiss(selector, close);

  const item = (action: () => void) => ({
    role: "menuitem",
    className: "menu-item",
    onClick() {
      close();
      action();
    },
  });

  return (
    <div className="menu scroll" role="menu" aria-label="Workspaces" onKeyDown={walkWithArrows}>
      {workspaces.map(({ id, name, colour }) => (
        <button key={id} type="button" autoFocus={id === current?.id} {...item(() => onChoose(id))}>
          <Dot colour={colour} />
          <span className="cut">{name}</span>
          {id === current?.id && <Check />}
        </button>
      ))}
      <hr />
      <button type="button" {...item(() => onShow("new-workspace"))} className="menu-item side-accent">
        <Plus />
        New workspace
      </button>
      <button type="button" {...item(() => onShow("workspace"))}>
        <SlidersHorizontal />
        Workspace settings
      </button>
    </div>
  );
}
