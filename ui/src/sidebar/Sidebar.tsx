import { BookA, Cpu, FilePenLine, Files, Lock, ScrollText, Search, Settings, SquarePen } from "lucide-react";
import type { ConversationSummary, Progress } from "../bridge/records";
import { isRunning, progressPhrase } from "../documents/folderProgress";
import type { ScreenId } from "../frame/screen";
import type { Vault } from "../frame/useVault";
import { Banner, Brand, Dot, ProgressBar } from "../kit";
import { fileName } from "../lib/text";
import { providerLabel } from "../providers/kinds";
import { History } from "./History";
import { SideButton } from "./SideButton";
import { WorkspaceMenu } from "./WorkspaceMenu";
import "./Sidebar.css";

interface SidebarProps {
  vault: Vault;
  lockError: string | undefined;
  onLock(): void;
}

export function Sidebar({ vault, lockError, onLock }: SidebarProps) {
  const { screen, show, lists, contents, conversations, choice, progress } = vault;
  const leadsTo = (target: ScreenId) => ({ current: screen === target, onClick: () => show(target) });

  function openChat(conversation?: ConversationSummary) {
    conversations.choose(conversation);
    show("chat");
  }

  function chooseWorkspace(id: string) {
    lists.chooseWorkspace(id);
    show("chat");
  }

  return (
    <nav className="sidebar" aria-label="Sidebar">
      <Brand markSize={20} />
      <SideButton icon={SquarePen} label="New chat" className="side-new-chat" onClick={() => openChat()} />
      <SideButton
        icon={Search}
        label="Find a document"
        data-tip="Find a document by describing it (Ctrl+K). Nothing is sent."
        value={<kbd>Ctrl+K</kbd>}
        {...leadsTo("find")}
      />
      <SideButton
        icon={FilePenLine}
        label="Edit a document"
        data-tip="Highlight text in a Word document, describe the change, and save it as tracked changes"
        {...leadsTo("redline")}
      />

      <WorkspaceMenu
        workspaces={lists.workspaces}
        current={vault.workspace}
        onChoose={chooseWorkspace}
        onShow={show}
      />
      <History
        conversations={conversations.list}
        currentId={screen === "chat" ? conversations.currentId : undefined}
        onOpen={openChat}
        onDelete={conversations.remove}
      />

      <SideButton
        icon={Cpu}
        label="Model"
        value={choice.provider && providerLabel(choice.provider)}
        {...leadsTo("model")}
      />
      <SideButton icon={BookA} label="Dictionary" value={contents.entryCount} {...leadsTo("dictionary")} />
      <SideButton icon={ScrollText} label="Audit log" {...leadsTo("audit")} />
      <SideButton
        icon={Files}
        label="Documents"
        value={contents.documentCount || undefined}
        {...leadsTo("documents")}
      />
      <SideButton icon={Settings} label="Settings" {...leadsTo("settings")} />
      <SideButton icon={Lock} label="Lock vault" data-tip="Lock vault (Ctrl+L)" onClick={onLock} />
      <Banner tone="error">{lockError}</Banner>

      {progress && isRunning(progress) && (
        <FolderPill progress={progress} onClick={() => show("documents")} />
      )}
      <p className="side-vault" data-tip={vault.path}>
        <Dot colour="var(--ok)" />
        <span className="cut">{fileName(vault.path) || "No vault"}</span>, open
      </p>
    </nav>
  );
}

const LEAST_PERCENT = 3;
const UNCOUNTED_PERCENT = 8;

function FolderPill({ progress, onClick }: { progress: Progress; onClick(): void }) {
  const phrase = progressPhrase(progress);
  const { done, total } = progress;
  const percent = total === 0 ? UNCOUNTED_PERCENT : Math.max(LEAST_PERCENT, (done / total) * 100);
  return (
    <button type="button" className="side-pill" data-tip={phrase} onClick={onClick}>
      <span className="cut">{phrase}</span>
      <ProgressBar percent={percent} label="Folder" />
    </button>
  );
}
