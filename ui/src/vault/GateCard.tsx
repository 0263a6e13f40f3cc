import type { ReactNode } from "react";
import { Brand } from "../kit";
import "./vault.css";

export function Backdrop({ children }: { children?: ReactNode }) {
  return <main className="gate scroll">{children}</main>;
}

/** The one card of a screen that stands before the frame. */
export function GateCard({ children }: { children: ReactNode }) {
  return (
    <Backdrop>
      <div className="gate-card stack">
        <Brand markSize={48} />
        {children}
      </div>
    </Backdrop>
  );
}

export function Intro({ title, children }: { title: string; children?: ReactNode }) {
  return (
    <header className="gate-intro">
      <h1>{title}</h1>
      {children && <p>{children}</p>}
    </header>
  );
}
