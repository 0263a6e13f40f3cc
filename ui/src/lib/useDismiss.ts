import { type RefObject, useEffect, useEffectEvent } from "react";

/** Calls `dismiss` on Escape and on a press outside `inside`, before any other handler sees either. */
export function useDismiss(inside: RefObject<HTMLElement | null>, dismiss: () => void): void {
  const onDismiss = useEffectEvent(dismiss);

  useEffect(() => {
    const listening = new AbortController();
    const first = { capture: true, signal: listening.signal };
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.stopPropagation();
      onDismiss();
    };
    const onPress = (event: MouseEvent) => {
      if (!inside.current?.contains(event.target as Node)) onDismiss();
    };
    window.addEventListener("keydown", onKeyDown, first);
    window.addEventListener("mousedown", onPress, first);
    return () => listening.abort();
  }, [inside]);
}
