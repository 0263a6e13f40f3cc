import { useLayoutEffect, useRef, useState } from "react";
import { core } from "../bridge/commands";
import { messageOf } from "../bridge/errors";
import type { DocumentRef, Excerpt, Message, StoredDocument } from "../bridge/records";
import { isPdf } from "../documents/kinds";
import type { Vault } from "../frame/useVault";
import { citedPlace } from "./places";

export interface TurnActions {
  openCited(cited: DocumentRef, page: number | undefined, sent: Excerpt[]): void;
  showPassage(excerpt: Excerpt): void;
  openInEditor(answer: Message, cited: DocumentRef[] | undefined): void;
}

/** What a message can set off. The object never changes, so it makes no message draw again. */
export function useTurnActions(vault: Vault): TurnActions {
  const latest = useRef(vault);
  useLayoutEffect(() => {
    latest.current = vault;
  });
  const [actions] = useState<TurnActions>({
    openCited: (...citation) => openCited(latest.current, ...citation),
    showPassage: (excerpt) => showPassage(latest.current, excerpt),
    openInEditor: (answer, cited) =>
      latest.current.editor.load(answer, cited) && latest.current.show("editor"),
  });
  return actions;
}

function openCited(vault: Vault, cited: DocumentRef, page: number | undefined, sent: Excerpt[]): void {
  const document = listed(vault, cited.document_id) ?? recordOf(cited, vault.workspace?.id ?? "");
  const passages = sent.filter(({ document_id }) => document_id === document.id);
  if (isPdf(document.mime)) vault.view({ document, ...citedPlace(page, passages) });
  else openInItsApp(vault, document);
}

function showPassage(vault: Vault, { document_id, page, text_real: passage }: Excerpt): void {
  const document = listed(vault, document_id);
  if (document && isPdf(document.mime)) vault.view({ document, page, passage });
  else if (document?.source_path) openInItsApp(vault, document);
  else vault.chat.showError("This document was copied into the vault, and only a PDF can be shown here.");
}

function listed({ contents }: Vault, id: string): StoredDocument | undefined {
  return contents.documents?.find((document) => document.id === id);
}

function recordOf(
  { document_id: id, name = "", mime = "", source_path }: DocumentRef,
  workspace_id: string,
): StoredDocument {
  return {
    id,
    workspace_id,
    name,
    mime,
    source_path,
    size: 0,
    tier: 0,
    identities_found: 0,
    chunks: 0,
    created_at: "",
  };
}

function openInItsApp({ chat }: Vault, { workspace_id, id }: StoredDocument): void {
  core
    .documentOpen({ workspace_id, id, reveal: false })
    .catch((failure) => chat.showError(messageOf(failure)));
}
