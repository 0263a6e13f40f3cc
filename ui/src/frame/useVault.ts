import { type RefObject, useEffect, useState } from "react";
import type { StoredDocument } from "../bridge/records";
import { useChatFlow } from "../chat/useChatFlow";
import { useEditorDocument } from "../editor/useEditorDocument";
import type { Viewing } from "../pdf/PdfViewer";
import { useModelChoice } from "../providers/useModelChoice";
import type { ScreenId } from "./screen";
import { useContents } from "./useContents";
import { useConversations } from "./useConversations";
import { useCatchUp, useFolder } from "./useFolder";
import { useLists } from "./useLists";

export type Vault = ReturnType<typeof useVault>;

/** Everything the page knows of the open vault. It lives as long as the frame, which a lock ends. */
export function useVault(path: string, lastWorkspaceId: RefObject<string>) {
  const [wanted, setScreen] = useState<ScreenId>("chat");
  /** A part of the screen to bring into view and into focus, as the folder of the workspace's settings. */
  const [place, setPlace] = useState<"folder">();
  const editor = useEditorDocument();
  const screen = wanted === "editor" && !editor.document ? "chat" : wanted;
  const lists = useLists(lastWorkspaceId);
  const { workspace } = lists;
  const contents = useContents(workspace?.id);
  const { folder, progress } = useFolder(workspace?.id, screen, contents.reload);
  const choice = useModelChoice(lists.providers, workspace);
  const conversations = useConversations(workspace?.id, choice.resume);
  const chat = useChatFlow({ lists, contents, choice, conversations });
  const [providerView, setProviderView] = useProviderView();
  const [viewing, view] = useState<Viewing>();
  if (viewing && viewing.document.workspace_id !== workspace?.id) view(undefined);
  useCatchUp(lists.workspaces);

  /** Also closes the viewer, which would hide the screen. */
  function show(next: ScreenId, at?: "folder") {
    setScreen(next);
    setPlace(at);
    view(undefined);
  }

  return {
    path,
    screen,
    place,
    show,
    /** Starts a new chat with `document` attached and `text`, if any, as the draft. */
    askAbout(document: StoredDocument, text?: string) {
      conversations.choose(undefined);
      chat.askAbout(document, text);
      show("chat");
    },
    workspace,
    lists,
    contents,
    folder,
    progress,
    choice,
    conversations,
    chat,
    editor,
    /** "Provider sees" rather than "You see". */
    providerView,
    setProviderView,
    /** What the viewer's layer over the main column shows. */
    viewing,
    view,
  };
}

function useProviderView() {
  const [on, setOn] = useState(false);
  useEffect(() => {
    document.body.classList.toggle("provider", on);
    return () => document.body.classList.remove("provider");
  }, [on]);
  return [on, setOn] as const;
}
