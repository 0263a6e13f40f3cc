import type { RefObject } from "react";
import { Banner, Segmented } from "../kit";
import { useAction } from "../lib/useAction";
import { useShortcut } from "../lib/useShortcut";
import { PdfViewer } from "../pdf/PdfViewer";
import { Sidebar } from "../sidebar/Sidebar";
import { Screen, titleOf } from "./screens";
import { useActivityPing } from "./useActivityPing";
import { useVault, type Vault } from "./useVault";
import "./Frame.css";

const VIEWS = [
  { value: false, label: "You see" },
  { value: true, label: "Provider sees" },
];

interface FrameProps {
  path: string;
  /** What the vault cannot do, shown above every screen. */
  notice: string | undefined;
  /** Read on mounting, and kept up to date for the next unlock. */
  lastWorkspaceId: RefObject<string>;
  onLock(): Promise<void>;
}

/** The window while a vault is open. State that must outlast a change of screen is held here. */
export function Frame({ path, notice, lastWorkspaceId, onLock }: FrameProps) {
  const vault = useVault(path, lastWorkspaceId);
  const locking = useAction();
  const lock = () => locking.run(onLock);

  useActivityPing();
  useShortcut("l", lock);
  useShortcut("k", () => vault.show("find"));
  useShortcut("p", () => vault.setProviderView((on) => !on), { shift: true });

  return (
    <div className="frame">
      <Sidebar vault={vault} lockError={locking.error} onLock={lock} />
      <main className="frame-main">
        <TopBar vault={vault} />
        <Banner tone="warning" className="frame-notice">
          {notice}
        </Banner>
        <div key={`${vault.screen} ${vault.workspace?.id}`} className="frame-screen">
          <Screen vault={vault} />
        </div>
        {vault.viewing && (
          <PdfViewer
            {...vault.viewing}
            backTo="the chat"
            onAsk={vault.askAbout}
            onClose={() => vault.view(undefined)}
          />
        )}
      </main>
    </div>
  );
}

function TopBar({ vault }: { vault: Vault }) {
  return (
    <header className="top-bar">
      <h1 className="cut">{titleOf(vault)}</h1>
      {vault.screen === "chat" && vault.choice.provider && (
        <Segmented
          label="What to show"
          choices={VIEWS}
          value={vault.providerView}
          onChange={vault.setProviderView}
        />
      )}
    </header>
  );
}
