// The base styles and the kit's come first, so that a screen's own rules win over them.
import "./styles/base.css";
import "./kit";

import { createRoot } from "react-dom/client";
import { App } from "./frame/App";
import { applyStoredAppearance } from "./frame/appearance";
import { ErrorBoundary } from "./frame/ErrorBoundary";
import { bindTips } from "./kit";
import { bindUndoKeys } from "./lib/undoKeys";

applyStoredAppearance();
bindUndoKeys();
bindTips();

const root = document.getElementById("root");
if (!root) throw new Error("index.html is missing its root element");

createRoot(root).render(
  <ErrorBoundary>
    <App />
  </ErrorBoundary>,
);
