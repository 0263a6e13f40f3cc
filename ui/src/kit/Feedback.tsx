// How a screen tells what happened, what is happening, and that there is nothing to show.

import { LoaderCircle, type LucideIcon } from "lucide-react";
import type { ComponentProps, ReactNode } from "react";
import { classes } from "../lib/classes";
import { reveal } from "../lib/focus";
import type { Piece } from "../lib/marks";
import "./Feedback.css";

/** Decoration, unless it is given a `label`. */
export function Spinner({ label }: { label?: string }) {
  return <LoaderCircle className="spinner" {...(label && { role: "img", "aria-label": label })} />;
}

/** `colour` is any CSS colour; the text's own by default. */
export function Dot({ colour }: { colour?: string }) {
  return <span className="dot" style={{ color: colour }} />;
}

interface BannerProps {
  /** "error" is announced as an alert, the others as a status; "token" is for the provider's view. */
  tone: "error" | "warning" | "status" | "token";
  className?: string;
  children: ReactNode;
}

/** Draws nothing without a message, so `<Banner tone="error">{error}</Banner>` needs no condition. */
export function Banner({ tone, className, children }: BannerProps) {
  if (!children) return null;
  return (
    <div
      className={classes("banner", `banner-${tone}`, className)}
      {...(tone === "error" ? { role: "alert", ref: reveal } : { role: "status" })}
    >
      <Dot />
      <div>{children}</div>
    </div>
  );
}

type TagProps = ComponentProps<"span"> & { tone?: "plain" | "positive" | "warning" | "token" };

/** With a "ty-…" class it takes that entity type's colour. */
export function Tag({ tone = "plain", className, ...rest }: TagProps) {
  return <span className={classes("tag", `tag-${tone}`, className)} {...rest} />;
}

/** A text with what a search matched in it highlighted. */
export function Marked({ pieces }: { pieces: Piece<unknown>[] }) {
  return pieces.map(({ text, mark, at }) =>
    mark ? (
      <mark key={at} className="match">
        {text}
      </mark>
    ) : (
      text
    ),
  );
}

export function ProgressBar({ percent, label }: { percent: number; label: string }) {
  return (
    <span className="progress" role="progressbar" aria-label={label} aria-valuenow={Math.round(percent)}>
      <span style={{ width: `${percent}%` }} />
    </span>
  );
}

interface EmptyStateProps {
  icon: LucideIcon;
  title?: string;
  children: ReactNode;
  /** A button that leads out of the emptiness. */
  action?: ReactNode;
}

export function EmptyState({ icon: Icon, title, children, action }: EmptyStateProps) {
  return (
    <div className="empty-state">
      <span className="empty-state-icon">
        <Icon />
      </span>
      {title && <h3>{title}</h3>}
      <p>{children}</p>
      {action}
    </div>
  );
}
