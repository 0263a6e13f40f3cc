/**
 * Resolves with whether the text reached the clipboard. Call it inside the click or key handler,
 * before any `await`: the web view refuses later.
 */
export async function copyText(text: string): Promise<boolean> {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    return copyBySelecting(text);
  }
}

/** As `copyText`, with `html` beside the text for programs that keep formatting. */
export async function copyFormatted(html: string, text: string): Promise<boolean> {
  const part = (type: string, content: string) => ({ [type]: new Blob([content], { type }) });
  try {
    await navigator.clipboard.write([
      new ClipboardItem({ ...part("text/html", html), ...part("text/plain", text) }),
    ]);
    return true;
  } catch {
    return copyText(text);
  }
}

function copyBySelecting(text: string): boolean {
  const focused = document.activeElement;
  const area = document.createElement("textarea");
  area.value = text;
  area.style.cssText = "position: fixed; top: 0; opacity: 0";
  document.body.append(area);
  area.select();
  const copied = document.execCommand("copy");
  area.remove();
  if (focused instanceof HTMLElement) focused.focus();
  return copied;
}
