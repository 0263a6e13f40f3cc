/**
 * A control by what a person reads: its text, label, placeholder or tooltip (`data-tip`). A whole match is
 * preferred to a part, and a control to plain text. `css` chooses the candidates instead; `within` is the CSS selector of
 * an ancestor; `nth` counts equally good matches from 0.
 */
export type Target = string | { label?: string; css?: string; within?: string; nth?: number };

type Aiming = Window & { aim?: { element: HTMLElement; missed?: boolean; guard?: AbortController } };

/**
 * Runs in the page, so it may use nothing outside itself. Scrolls the target into view and gives the point at
 * which a click reaches it; null while it is missing, disabled or covered.
 */
export function locate(target: Exclude<Target, string>, editable: boolean) {
  const FIELDS = "input, textarea, select, [contenteditable]";
  const CONTROLS = `${FIELDS}, button, a, label, summary, [role], [tabindex]`;
  const { label, css, within, nth = 0 } = target;

  const namesOf = (element: HTMLElement) =>
    [
      ...["aria-label", "placeholder", "data-tip"].map((name) => element.getAttribute(name)),
      ...[...((element as HTMLInputElement).labels ?? [])].map((each) => each.innerText),
      document.getElementById(element.getAttribute("aria-labelledby") ?? "")?.innerText,
      ...(element.matches(FIELDS) ? [] : [element.textContent, element.innerText]),
    ].map((name) => name?.replace(/\s+/g, " ").trim() ?? "");

  const matching = (selector: string, fits: (name: string) => boolean) => {
    const found = [...document.querySelectorAll<HTMLElement>(selector)].filter(
      (element) =>
        element.closest(within ?? "body") && element.getClientRects().length && namesOf(element).some(fits),
    );
    return label ? found.filter((outer) => !found.some((it) => it !== outer && outer.contains(it))) : found;
  };

  const reach = (element: HTMLElement) => {
    element.scrollIntoView({ block: "nearest", inline: "nearest", behavior: "instant" });
    const box = element.getClientRects()[0] as DOMRect;
    const x = Math.round((Math.max(box.left, 0) + Math.min(box.right, innerWidth)) / 2);
    const y = Math.round((Math.max(box.top, 0) + Math.min(box.bottom, innerHeight)) / 2);
    const hit = document.elementFromPoint(x, y);
    const isReached = element.contains(hit) || hit?.closest("label")?.control === element;
    return isReached && !element.closest(":disabled, [aria-disabled=true]") ? { x, y } : null;
  };

  const whole = (name: string) => label === undefined || name === label;
  const part = (name: string) => name.includes(label ?? "");
  const candidates = css ?? (editable ? FIELDS : CONTROLS);
  const anything = css ?? (editable ? FIELDS : "body *");
  const searches = [
    [candidates, whole],
    [anything, whole],
    [candidates, part],
    [anything, part],
  ] as const;

  for (const [selector, fits] of searches) {
    const found = matching(selector, fits);
    if (!found.length) continue;
    // Of two "Delete" buttons, the one under a dialog is passed over.
    let skipped = 0;
    for (const element of found) {
      const point = reach(element);
      if (!point || skipped++ < nth) continue;
      (window as Aiming).aim = { element };
      return point;
    }
    return null;
  }
  return null;
}

/**
 * Runs in the page. Should the layout move before the press or between press and release, the rest of
 * that click is swallowed, so that it can be tried again.
 */
export function guardAim() {
  const { aim } = window as Aiming;
  if (!aim) return;
  aim.guard = new AbortController();
  let wasRightClick = false;
  const check = (event: Event) => {
    const hit = event.target as Element;
    aim.missed ||= !aim.element.contains(hit) && hit.closest("label")?.control !== aim.element;
    // The driver lets go of the right button as if it were the left, which makes a click of it.
    wasRightClick ||= event.type === "contextmenu";
    if (!aim.missed && !(wasRightClick && event.type === "click")) return;
    event.preventDefault();
    event.stopImmediatePropagation();
  };
  for (const type of ["pointerdown", "mousedown", "pointerup", "mouseup", "click", "contextmenu"]) {
    addEventListener(type, check, { capture: true, signal: aim.guard.signal });
  }
}

/** Runs in the page. Ends the guard, and says whether the click reached what was located. */
export function aimHeld() {
  const { aim } = window as Aiming;
  aim?.guard?.abort();
  return !aim?.missed;
}
