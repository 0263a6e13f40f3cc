// Tooltips, drawn by the page. The toolkit's own, from a `title`, stays on the screen until the pointer
// moves, even once the control under it is gone, replaced by another or disabled. So an element names its
// tooltip with `data-tip`, and the tooltip goes as soon as what it was about goes.

import "./Tips.css";

const SHOW_AFTER_MS = 600;
/** Between the pointer and the tooltip, and between the tooltip and the window's sides. */
const POINTER_GAP = 18;
const EDGE_GAP = 8;

interface Hovered {
  element: HTMLElement;
  text: string;
  disabled: boolean;
}

const same = (one: Hovered | null, other: Hovered | null) =>
  one?.element === other?.element && one?.text === other?.text && one?.disabled === other?.disabled;

/**
 * Gives each element's `data-tip` to assistive technologies as its description, as a `title` was, now and as
 * the page changes, unless it only repeats the element's name.
 */
export function describeTips(root: HTMLElement): MutationObserver {
  const describe = (element: Element) => {
    const text = element.getAttribute("data-tip");
    // A tip that says what the element's name says is no description of it.
    if (text && text !== element.getAttribute("aria-label")) element.setAttribute("aria-description", text);
    else element.removeAttribute("aria-description");
  };
  const describeAll = (node: Node) => {
    if (!(node instanceof Element)) return;
    if (node.hasAttribute("data-tip")) describe(node);
    for (const element of node.querySelectorAll("[data-tip]")) describe(element);
  };
  describeAll(root);
  const observer = new MutationObserver((changes) => {
    for (const change of changes) {
      if (change.type === "attributes") describe(change.target as Element);
      else for (const node of change.addedNodes) describeAll(node);
    }
  });
  observer.observe(root, { subtree: true, childList: true, attributes: true, attributeFilter: ["data-tip"] });
  return observer;
}

/** Shows `data-tip` of what the pointer rests on. Called once, for the whole page. */
export function bindTips(): void {
  describeTips(document.body);
  const tip = document.createElement("div");
  tip.className = "tip";
  tip.setAttribute("role", "tooltip");
  tip.hidden = true;
  document.body.append(tip);

  let pointer: { x: number; y: number } | null = null;
  /** What the tooltip is, or is about to be, shown for. */
  let hovered: Hovered | null = null;
  /** What a click or key put away: its tooltip comes back only once the pointer has left it. */
  let dismissed: HTMLElement | null = null;
  let timer = 0;

  const hoveredNow = (): Hovered | null => {
    if (!pointer) return null;
    const element = document.elementFromPoint(pointer.x, pointer.y)?.closest<HTMLElement>("[data-tip]");
    const text = element?.dataset.tip;
    if (!element || !text) return null;
    return { element, text, disabled: element.matches(":disabled, [aria-disabled=true]") };
  };

  const place = () => {
    if (!pointer) return;
    const { width, height } = tip.getBoundingClientRect();
    const below = pointer.y + POINTER_GAP;
    const top = below + height + EDGE_GAP <= innerHeight ? below : pointer.y - POINTER_GAP / 2 - height;
    const left = Math.min(Math.max(pointer.x - width / 2, EDGE_GAP), innerWidth - width - EDGE_GAP);
    tip.style.translate = `${Math.round(Math.max(left, EDGE_GAP))}px ${Math.round(Math.max(top, EDGE_GAP))}px`;
  };

  const show = () => {
    if (!hovered) return;
    tip.textContent = hovered.text;
    tip.hidden = false;
    place();
  };

  // Any change to the page may take the control away from under a pointer that does not move.
  const watch = new MutationObserver(() => {
    if (!same(hoveredNow(), hovered)) {
      dismissed = hovered?.element ?? null;
      hide();
    }
  });

  function hide() {
    clearTimeout(timer);
    hovered = null;
    tip.hidden = true;
    watch.disconnect();
  }

  const follow = (event: PointerEvent) => {
    pointer = { x: event.clientX, y: event.clientY };
    const now = hoveredNow();
    if (now?.element !== dismissed) dismissed = null;
    if (same(now, hovered) || now?.element === dismissed) return;
    hide();
    if (!now) return;
    hovered = now;
    timer = window.setTimeout(show, SHOW_AFTER_MS);
    watch.observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true });
  };

  const putAway = () => {
    dismissed = hovered?.element ?? dismissed;
    hide();
  };

  window.addEventListener("pointermove", follow, { passive: true });
  document.documentElement.addEventListener("pointerleave", () => {
    pointer = null;
    dismissed = null;
    hide();
  });
  for (const name of ["pointerdown", "keydown", "wheel", "blur"])
    window.addEventListener(name, putAway, true);
  document.addEventListener("scroll", putAway, { capture: true, passive: true });
}
