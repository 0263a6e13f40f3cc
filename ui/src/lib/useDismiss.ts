import { type RefObject, useEffect, useEffectEvent } from "react";

type Place = RefObject<HTMLElement | null>;

/**
 * Calls `dismiss` on Escape and on a press outside both `inside` and the `opener` that toggles it,
 * before any other handler sees either.
 */
export function useDismiss(inside: Place, dismiss: () => void, opener?: Place): void {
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
      if (![inside, opener].some((place) => place?.current?.contains(event.target as Node))) onDismiss();
    };
    window.addEventListener("keydown", onKeyDown, first);
    window.addEventListener("mousedown", onPress, first);
    return () => listening.abort();
  }, [inside, opener]);
}
