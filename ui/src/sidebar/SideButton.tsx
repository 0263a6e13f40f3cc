import type { LucideIcon } from "lucide-react";
import type { ComponentProps, ReactNode } from "react";
import { classes } from "../lib/classes";

interface SideButtonProps extends Omit<ComponentProps<"button">, "value"> {
  icon?: LucideIcon;
  label: string;
  current?: boolean;
  /** At the right end. */
  value?: ReactNode;
}

export function SideButton({ icon: Icon, label, current, value, className, ...rest }: SideButtonProps) {
  return (
    <button
      type="button"
      className={classes("side-button", className)}
      aria-current={current ? "page" : undefined}
      {...rest}
    >
      {Icon && <Icon />}
      <span className="side-label cut">{label}</span>
      {value !== undefined && <span className="side-value cut">{value}</span>}
    </button>
  );
}
