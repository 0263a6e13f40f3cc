// The shapes a management screen is made of.

import type { ComponentProps, ReactNode } from "react";
import { classes } from "../lib/classes";
import "./Layout.css";

interface PageProps {
  title?: string;
  lead?: ReactNode;
  /** Buttons to the right of the heading. */
  actions?: ReactNode;
  /** Banners. They stay in view however far the page is scrolled. */
  notices?: ReactNode;
  /** For tables. */
  wide?: boolean;
  children?: ReactNode;
}

/** One centred column that scrolls by itself: a heading, then its children evenly spaced. */
export function Page({ title, lead, actions, notices, wide, children }: PageProps) {
  return (
    <div className="page scroll">
      <div className={classes("page-column", wide && "page-wide")}>
        {title && (
          <header className="page-header">
            <div>
              <h2>{title}</h2>
              {lead && <p>{lead}</p>}
            </div>
            {actions}
          </header>
        )}
        <Notices>{notices}</Notices>
        {children}
      </div>
    </div>
  );
}

/** For a `Page` whose banners belong further down than under its heading. */
export function Notices({ children }: { children: ReactNode }) {
  return <div className="page-notices">{children}</div>;
}

/** Follows a long list in a `Page`, and waits at the bottom of the view until its place comes up. */
export function Dock({ children }: { children: ReactNode }) {
  return <div className="page-dock">{children}</div>;
}

/** An outlined box. "warning" is for a confirmation that opens in place. */
export function Card({ tone, className, ...rest }: ComponentProps<"div"> & { tone?: "warning" }) {
  return <div className={classes("card stack", tone && `card-${tone}`, className)} {...rest} />;
}

/** An outlined group of `Row`s with rules between them. */
export function Rows({ className, ...rest }: ComponentProps<"div">) {
  return <div className={classes("rows", className)} {...rest} />;
}

interface RowProps {
  /** In bold, on one line. */
  label: string;
  detail?: ReactNode;
  /** Before the label: an icon, say. */
  leading?: ReactNode;
  /** On the right. */
  control?: ReactNode;
  /** Underneath, at full width. */
  children?: ReactNode;
  className?: string;
  role?: "listitem";
}

/** A setting, or an item of a list. */
export function Row({ label, detail, leading, control, children, className, role }: RowProps) {
  return (
    <div className={classes("row stack", className)} role={role}>
      <div className="row-line">
        {leading}
        <div className="row-text">
          <b className="cut" data-tip={label}>
            {label}
          </b>
          {detail && <div className="row-detail">{detail}</div>}
        </div>
        {control && <div className="row-control">{control}</div>}
      </div>
      {children}
    </div>
  );
}

/** A strip of headline numbers. */
export function Figures({ figures }: { figures: { value: ReactNode; label: string }[] }) {
  return (
    <dl className="figures">
      {figures.map(({ value, label }) => (
        <div key={label}>
          <dt>{label}</dt>
          <dd>{value}</dd>
        </div>
      ))}
    </dl>
  );
}
