import { type ReactNode, useEffect, useEffectEvent, useId, useRef } from "react";
import { createPortal } from "react-dom";
import { stepFocus, useFocusReturn } from "../lib/focus";
import { Button } from "./Button";
import { Banner } from "./Feedback";
import "./Dialog.css";

interface DialogProps {
  title: string;
  children: ReactNode;
  /** Give one of them `autoFocus`. */
  buttons: ReactNode;
  /** On Escape, and on a press on the backdrop. */
  onCancel(): void;
}

/** A modal question, shown for as long as its owner draws it. Tab stays inside it. */
export function Dialog({ title, children, buttons, onCancel }: DialogProps) {
  const titleId = useId();
  const dialog = useRef<HTMLDivElement>(null);
  useFocusReturn();

  const onKeyDown = useEffectEvent((event: KeyboardEvent) => {
    if (event.key === "Escape") onCancel();
    // WebKitGTK gives Shift+Tab no key name.
    if (event.code === "Tab" && dialog.current) {
      event.preventDefault();
      stepFocus(dialog.current, event.shiftKey ? -1 : 1);
    }
  });
  useEffect(() => {
    const listener = (event: KeyboardEvent) => onKeyDown(event);
    window.addEventListener("keydown", listener);
    return () => window.removeEventListener("keydown", listener);
  }, []);

  return createPortal(
    // biome-ignore lint/a11y/noStaticElementInteractions: Escape is the keyboard's way to do this
    <div
      className="dialog-backdrop"
      onMouseDown={(event) => event.target === event.currentTarget && onCancel()}
    >
      <div
        ref={dialog}
        className="dialog stack scroll"
        role="alertdialog"
        aria-modal
        aria-labelledby={titleId}
      >
        <h2 id={titleId}>{title}</h2>
        {children}
        <div className="dialog-buttons cluster">{buttons}</div>
      </div>
    </div>,
    document.body,
  );
}

interface ConfirmDialogProps {
  title: string;
  children?: ReactNode;
  confirmLabel: string;
  busy?: boolean;
  error?: string;
  onConfirm(): void;
  onCancel(): void;
}

/** Asks before something that cannot be taken back. */
export function ConfirmDialog({
  title,
  children,
  confirmLabel,
  busy,
  error,
  onConfirm,
  onCancel,
}: ConfirmDialogProps) {
  const buttons = (
    <>
      <Button autoFocus disabled={busy} onClick={onCancel}>
        Cancel
      </Button>
      <Button variant="primary" danger disabled={busy} onClick={onConfirm}>
        {busy ? "Deleting…" : confirmLabel}
      </Button>
    </>
  );
  return (
    <Dialog title={title} buttons={buttons} onCancel={onCancel}>
      {children && <div className="muted">{children}</div>}
      <Banner tone="error">{error}</Banner>
    </Dialog>
  );
}
