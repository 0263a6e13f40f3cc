import { type KeyboardEvent, useEffect, useState } from "react";

const CONTROLS = ":is(button, input, select, textarea, summary):not(:disabled)";

export function controlsOf(container: Element): HTMLElement[] {
  return [...container.querySelectorAll<HTMLElement>(CONTROLS)];
}

/** Moves the focus to the next or previous enabled control of `container`, wrapping around. */
export function stepFocus(container: Element, step: 1 | -1): HTMLElement | undefined {
  const controls = controlsOf(container);
  const from = controls.indexOf(document.activeElement as HTMLElement);
  const next = controls.at(from < 0 ? Math.min(step, 0) : (from + step) % controls.length);
  next?.focus();
  return next;
}

/** The `ref` of something that must be seen when it appears, though that may be below the fold. */
export function reveal(element: HTMLElement | null): void {
  element?.scrollIntoView({ block: "nearest" });
}

/** The key handler of a menu: Arrow Down and Arrow Up walk its items. */
export function walkWithArrows(event: KeyboardEvent): void {
  if (event.key !== "ArrowDown" && event.key !== "ArrowUp") return;
  event.preventDefault();
  stepFocus(event.currentTarget, event.key === "ArrowDown" ? 1 : -1);
}

/** For a layer that takes the focus: gives it back on unmounting, unless it has gone elsewhere. */
export function useFocusReturn(): void {
  const [opener] = useState(document.activeElement);
  useEffect(
    () => () => {
      if (opener instanceof HTMLElement && document.activeElement === document.body) {
        opener.focus({ preventScroll: true });
      }
    },
    [opener],
  );
}
