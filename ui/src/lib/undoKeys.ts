/** WebKitGTK leaves Ctrl+Z and Ctrl+Shift+Z unbound. This binds them for every field of the page. */
export function bindUndoKeys(): void {
  window.addEventListener("keydown", (event) => {
    if (event.defaultPrevented || !event.ctrlKey || event.altKey || event.key.toLowerCase() !== "z") return;
    event.preventDefault();
    document.execCommand(event.shiftKey ? "redo" : "undo");
  });
}
