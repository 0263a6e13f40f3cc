// Where each screen plugs into the frame: its title, and what it is given of the vault.

import { AuditScreen } from "../audit/AuditScreen";
import { ChatScreen } from "../chat/ChatScreen";
import { DictionaryScreen } from "../dictionary/DictionaryScreen";
import { DocumentsScreen } from "../documents/DocumentsScreen";
import { EditorScreen } from "../editor/EditorScreen";
import { FindScreen } from "../find/FindScreen";
import { ModelScreen } from "../providers/ModelScreen";
import { ProviderForm } from "../providers/ProviderForm";
import { RedlineScreen } from "../redline/RedlineScreen";
import { SettingsScreen } from "../settings/SettingsScreen";
import { NewWorkspaceScreen, WorkspaceScreen } from "../workspace/WorkspaceScreen";
import { applyAppearance } from "./appearance";
import type { ScreenId } from "./screen";
import type { Vault } from "./useVault";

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

/** Only asking a provider needs one; everything else of a vault is local. */
const NEEDS_PROVIDER: ScreenId[] = ["chat", "redline"];

export function titleOf({ screen, lists, choice, conversations }: Vault): string {
  if (!lists.settled) return "";
  if (!choice.provider && NEEDS_PROVIDER.includes(screen)) return "Set up a provider";
  return (screen === "chat" && conversations.current?.title) || TITLES[screen];
}

/** Erasing names puts placeholders in the chats that used them, titles too, so their list is read again. */
function withChats(vault: Vault, reload: () => void) {
  return () => {
    reload();
    vault.conversations.reload();
  };
}

/** Built afresh for each screen and workspace, so a screen never sees its workspace change. */
export function Screen({ vault }: { vault: Vault }) {
  const { screen, lists, workspace, choice, editor } = vault;
  if (!lists.settled) return null;
  if (!choice.provider && NEEDS_PROVIDER.includes(screen)) {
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

    case "redline":
      return (
        workspace &&
        choice.provider && (
          <RedlineScreen
            workspaceId={workspace.id}
            model={{ provider_id: choice.provider.id, model: choice.model }}
            providerName={choice.provider.name}
            onAdded={vault.contents.reload}
          />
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
            onChanged={withChats(vault, vault.contents.reload)}
            onChooseFolder={() => vault.show("workspace", "folder")}
          />
        )
      );

    case "find":
      return (
        workspace && (
          <FindScreen
            workspace={workspace}
            folder={vault.folder}
            progress={vault.progress}
            onAsk={vault.askAbout}
            onChooseFolder={() => vault.show("workspace", "folder")}
          />
        )
      );

    case "dictionary":
      return (
        workspace && (
          <DictionaryScreen
            workspaceId={workspace.id}
            onChanged={withChats(vault, vault.contents.reloadDictionary)}
          />
        )
      );

    case "new-workspace":
      return (
        <NewWorkspaceScreen
          onStored={lists.putWorkspace}
          onCreated={({ id }, withFolder) => {
            lists.chooseWorkspace(id);
            vault.show(withFolder ? "find" : "chat");
          }}
          onCancel={() => vault.show("chat")}
        />
      );

    case "workspace":
      return (
        workspace && (
          <WorkspaceScreen
            workspace={workspace}
            providers={lists.providers}
            toFolder={vault.place === "folder"}
            onSaved={lists.putWorkspace}
            onDeleted={(id) => {
              lists.dropWorkspace(id);
              vault.show("chat");
            }}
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
