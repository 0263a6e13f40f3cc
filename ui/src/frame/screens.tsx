// Where each screen plugs into the frame: its title, and what it is given of the vault.

import { AuditScreen } from "../audit/AuditScreen";
import { ChatScreen } from "../chat/ChatScreen";
import { DocumentsScreen } from "../documents/DocumentsScreen";
import { EditorScreen } from "../editor/EditorScreen";
import { ModelScreen } from "../providers/ModelScreen";
import { ProviderForm } from "../providers/ProviderForm";
import { SettingsScreen } from "../settings/SettingsScreen";
import { applyAppearance } from "./appearance";
import type { ScreenId, Vault } from "./useVault";

const TITLES: Record<ScreenId, string> = {
  chat: "New chat",
  find: "Find a document",
  redline: "Edit a document",
  model: "Model",
  dictionary: "Dictionary",
  audit: "Audit log",
  documents: "Documents",
  editor: "Editor",
  workspace: "Workspace settings",
  "new-workspace": "New workspace",
  settings: "Settings",
};

const USABLE_WITHOUT_PROVIDER: ScreenId[] = ["settings", "editor", "workspace", "new-workspace", "model"];

export function titleOf({ screen, lists, choice, conversations }: Vault): string {
  if (!lists.settled) return "";
  if (!choice.provider) return "Set up a provider";
  return (screen === "chat" && conversations.current?.title) || TITLES[screen];
}

/** Built afresh for each screen and workspace, so a screen never sees its workspace change. */
export function Screen({ vault }: { vault: Vault }) {
  const { screen, lists, workspace, choice, editor } = vault;
  if (!lists.settled) return null;
  if (!choice.provider && !USABLE_WITHOUT_PROVIDER.includes(screen)) {
    return <ProviderForm first listError={lists.error} onSaved={lists.putFirstProvider} />;
  }

  switch (screen) {
    case "chat":
      return <ChatScreen vault={vault} />;

    case "editor":
      return (
        editor.document && (
          <EditorScreen held={editor.document} onChange={editor.change} onClose={editor.close} />
        )
      );

    case "model":
      return (
        <ModelScreen
          providers={lists.providers}
          allowedIds={choice.allowedIds}
          selectedId={choice.provider?.id}
          onSelect={choice.selectProvider}
          onChanged={lists.reload}
        />
      );

    case "documents":
      return (
        workspace && (
          <DocumentsScreen
            workspaceId={workspace.id}
            folder={vault.folder}
            progress={vault.progress}
            onChanged={vault.contents.reload}
            onChooseFolder={() => vault.show("workspace")}
          />
        )
      );

    case "audit":
      return workspace && <AuditScreen workspaceId={workspace.id} />;

    case "settings":
      return <SettingsScreen vaultPath={vault.path} workspace={workspace} onSaved={applyAppearance} />;

    default:
      return null;
  }
}
