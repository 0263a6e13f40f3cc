// The page's own right-click menu, which stands in for the web view's everywhere but in fields.

import { ArrowLeft, ChevronRight } from "lucide-react";
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { classes } from "../lib/classes";
import { copyText } from "../lib/clipboard";
import { useFocusReturn, walkWithArrows } from "../lib/focus";
import { useDismiss } from "../lib/useDismiss";
import { menuStart } from "./menuPlacement";
import "./ContextMenu.css";

export interface MenuItem {
  label: string;
  /** Runs inside the click, so it may write to the clipboard. */
  onSelect?(): void;
  danger?: boolean;
  disabled?: boolean;
  /** Why it is disabled. */
  hint?: string;
  /** A further level. */
  items?: MenuItem[];
}

interface Level {
  title?: string;
  items: MenuItem[];
}

interface OpenMenu extends Level {
  x: number;
  y: number;
}

type RightClick = Pick<MouseEvent, "clientX" | "clientY" | "preventDefault" | "stopPropagation">;

let showInHost: ((menu: OpenMenu) => void) | undefined;

/** Call it from an `onContextMenu` handler. */
export function openContextMenu(event: RightClick, items: MenuItem[], title?: string): void {
  event.preventDefault();
  event.stopPropagation();
  showInHost?.({ x: event.clientX, y: event.clientY, items, title });
}

function isEditable(target: EventTarget | null): boolean {
  return (
    target instanceof HTMLElement && (target.isContentEditable || !!target.closest("input, textarea, select"))
  );
}

/** The page has one. */
export function ContextMenuHost() {
  const [menu, setMenu] = useState<OpenMenu>();

  useEffect(() => {
    const onRightClick = (event: MouseEvent) => {
      if (event.defaultPrevented || isEditable(event.target)) return;
      event.preventDefault();
      const selected = window.getSelection()?.toString() ?? "";
      if (selected.trim()) openContextMenu(event, [{ label: "Copy", onSelect: () => copyText(selected) }]);
      else setMenu(undefined);
    };
    showInHost = setMenu;
    window.addEventListener("contextmenu", onRightClick);
    return () => {
      showInHost = undefined;
      window.removeEventListener("contextmenu", onRightClick);
    };
  }, []);

  return menu && <Menu key={`${menu.x},${menu.y}`} menu={menu} close={() => setMenu(undefined)} />;
}

function Menu({ menu, close }: { menu: OpenMenu; close(): void }) {
  const element = useRef<HTMLDivElement>(null);
  const [deeper, setDeeper] = useState<Level[]>([]);
  const level = deeper.at(-1) ?? menu;
  useFocusReturn();
  useDismiss(element, close);

  useEffect(() => {
    const listening = new AbortController();
    const { signal } = listening;
    window.addEventListener("resize", close, { signal });
    window.addEventListener("blur", close, { signal });
    window.addEventListener("scroll", close, { signal, capture: true });
    return () => listening.abort();
  }, [close]);

  // biome-ignore lint/correctness/useExhaustiveDependencies: each level has its own size and items
  useLayoutEffect(() => {
    const box = element.current;
    if (!box) return;
    box.style.left = `${menuStart(menu.x, box.offsetWidth, window.innerWidth)}px`;
    box.style.top = `${menuStart(menu.y, box.offsetHeight, window.innerHeight)}px`;
    (box.querySelector<HTMLElement>(".menu-item:enabled:not(.menu-back)") ?? box).focus({
      preventScroll: true,
    });
  }, [menu, level]);

  function choose(item: MenuItem) {
    if (item.items) return setDeeper([...deeper, { title: item.label, items: item.items }]);
    close();
    item.onSelect?.();
  }

  return (
    <div
      ref={element}
      className="menu context-menu"
      role="menu"
      aria-label={menu.title ?? "Menu"}
      tabIndex={-1}
      onKeyDown={walkWithArrows}
      onContextMenu={(event) => event.preventDefault()}
      // A press would otherwise clear the selection that the items act on.
      onMouseDown={(event) => event.preventDefault()}
    >
      {deeper.length > 0 && (
        <button
          type="button"
          role="menuitem"
          className="menu-item menu-back"
          onClick={() => setDeeper(deeper.slice(0, -1))}
        >
          <ArrowLeft />
          Back
        </button>
      )}
      {level.title && <div className="menu-title cut">{level.title}</div>}
      {level.items.map((item) => (
        <Item key={item.label} item={item} onChoose={() => choose(item)} />
      ))}
    </div>
  );
}

function Item({ item, onChoose }: { item: MenuItem; onChoose(): void }) {
  const hint = item.disabled ? item.hint : undefined;
  return (
    <button
      type="button"
      role="menuitem"
      className={classes("menu-item", item.danger && "warning")}
      aria-haspopup={item.items && "menu"}
      disabled={item.disabled}
      data-tip={hint}
      onClick={onChoose}
    >
      <span className="cut">{item.label}</span>
      {hint && <span className="menu-hint">{hint}</span>}
      {item.items && <ChevronRight />}
    </button>
  );
}
