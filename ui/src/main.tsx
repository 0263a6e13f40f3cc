import "@fontsource/ibm-plex-sans/400.css";
import { createRoot } from "react-dom/client";
import mark from "./assets/quelmor-mark.png";
import { invoke } from "./bridge/transport";

const root = document.getElementById("root");
if (!root) throw new Error("index.html is missing its root element");

const status = await invoke<{ open: boolean }>("vault_status", {});
createRoot(root).render(
  <main style={{ fontFamily: "IBM Plex Sans" }}>
    <img src={mark} alt="" width={48} />
    <h1>{status.open ? "Vault open" : "Open your vault"}</h1>
  </main>,
);
