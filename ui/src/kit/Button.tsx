import type { LucideIcon } from "lucide-react";
import type { ComponentProps } from "react";
import { classes } from "../lib/classes";
import { Spinner } from "./Feedback";
import "./Button.css";

interface ButtonProps extends ComponentProps<"button"> {
  /** "primary" once a view; "quiet" in rows and bars; "link" inside running text. */
  variant?: "primary" | "secondary" | "quiet" | "link";
  /** In the warning colour. */
  danger?: boolean;
  small?: boolean;
  icon?: LucideIcon;
  /** Disabled, with a spinner in place of the icon. */
  busy?: boolean;
}

export function Button(props: ButtonProps) {
  const {
    variant = "secondary",
    danger,
    small,
    icon: Icon,
    busy,
    disabled,
    className,
    children,
    ...rest
  } = props;
  return (
    <button
      type="button"
      className={classes(
        "button",
        `button-${variant}`,
        danger && "button-danger",
        small && "button-small",
        className,
      )}
      disabled={disabled || busy}
      {...rest}
    >
      {busy ? <Spinner /> : Icon && <Icon />}
      {children}
    </button>
  );
}

/** A square button whose `label` is its name and, unless a `data-tip` is given, its tooltip. */
export function IconButton({ label, className, ...rest }: ButtonProps & { icon: LucideIcon; label: string }) {
  return (
    <Button
      variant="quiet"
      className={classes("button-icon", className)}
      aria-label={label}
      data-tip={label}
      {...rest}
    />
  );
}
