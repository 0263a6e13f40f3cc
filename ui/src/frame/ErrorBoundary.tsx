import { TriangleAlert } from "lucide-react";
import { Component, type ErrorInfo, type ReactNode } from "react";
import { Button } from "../kit";
import { Backdrop, Intro } from "../vault/GateCard";
import "./ErrorBoundary.css";

export class ErrorBoundary extends Component<{ children: ReactNode }, { error?: Error }> {
  override state: { error?: Error } = {};

  static getDerivedStateFromError(thrown: unknown) {
    return { error: thrown instanceof Error ? thrown : new Error(String(thrown)) };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error("Quelmor AI UI error", error, info.componentStack);
  }

  override render() {
    const { error } = this.state;
    if (!error) return this.props.children;
    return (
      <Backdrop>
        <div className="gate-card stack">
          <TriangleAlert className="fault-mark" />
          <Intro title="Something in the app broke">
            Your vault is untouched and still encrypted; this is a fault in the screen, not in what it was
            showing.
          </Intro>
          <div className="fault-details">
            <b>{error.name}</b>
            <p>{error.message}</p>
          </div>
          <Button variant="primary" onClick={() => window.location.reload()}>
            Reload the app
          </Button>
          <p className="note">
            If it happens again, the details are in the developer console: right-click the window and choose
            Inspect Element.
          </p>
        </div>
      </Backdrop>
    );
  }
}
