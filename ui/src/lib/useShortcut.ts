import { useEffect, useEffectEvent } from "react";

/** Runs `action` on Ctrl (or Command) with the lower-case `letter`, anywhere in the window. */
export function useShortcut(letter: string, action: () => void, { shift = false } = {}): void {
  const onKeyDown = useEffectEvent((event: KeyboardEvent) => {
    if (!(event.ctrlKey || event.metaKey) || event.shiftKey !== shift) return;
    if (event.key.toLowerCase() !== letter) return;
    event.preventDefault();
    action();
  });

  useEffect(() => {
    const listener = (event: KeyboardEvent) => onKeyDown(event);
    window.addEventListener("keydown", listener);
    return () => window.removeEventListener("keydown", listener);
  }, []);
}
