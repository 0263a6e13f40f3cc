// Every command and event of the core, with its name and types. Screens spell no name themselves.
// A command rejects with an `AppError`, and never settles once the vault has locked (calls.ts).

import { call, subscribe } from "./calls";
import type * as R from "./records";
import { listen } from "./transport";

function command<Args, Reply = null>(name: string) {
  return (args: Args) => call<Reply>(name, args);
}

function bareCommand<Reply = null>(name: string) {
  return () => call<Reply>(name, undefined);
}

type Id = { id: string };
type Path = { path: string };
type Credentials = Path & { passphrase: string };
type InWorkspace = { workspace_id: string };
type OfEntry = InWorkspace & { entity_id: string };
type OfDocument = InWorkspace & { document_id: string };
type Term = InWorkspace & { value: string; type: R.EntityType };
type Question = { conversation_id: string; text: string; whole_document_ids: string[] };
type ModelChoice = { provider_id: string; model: string };
type ChangeRequest = OfDocument & ModelChoice & { instruction: string };
/** Each field is null when it is to stay as it is. */
type Changes<Fields> = { [Key in keyof Fields]: Fields[Key] | null };

export const core = {
  vaultStatus: bareCommand<R.VaultStatus>("vault_status"),
  vaultList: bareCommand<{ vaults: R.KnownVault[] }>("vault_list"),
  vaultForget: command<Path, { vaults: R.KnownVault[] }>("vault_forget"),
  vaultPickNew: bareCommand<R.PickedPath>("vault_pick_new"),
  vaultPickExisting: bareCommand<R.PickedPath>("vault_pick_existing"),
  vaultCreate: command<Credentials, { vault_id: string; recovery_key?: string }>("vault_create"),
  vaultOpen: command<Credentials, R.VaultOpened>("vault_open"),
  vaultLock: bareCommand("vault_lock"),
  vaultResetOptions: command<Path, { recovery_key: boolean }>("vault_reset_options"),
  vaultResetWithRecoveryKey: command<Credentials & { recovery_key: string }, R.VaultOpened>(
    "vault_reset_with_recovery_key",
  ),
  vaultRecoveryKeyNew: command<{ passphrase?: string }, { recovery_key: string }>("vault_recovery_key_new"),
  vaultRecoveryStatus: bareCommand<{ recovery_key_made_at?: string }>("vault_recovery_status"),
  vaultPassphraseChange: command<{ current: string; new: string }>("vault_passphrase_change"),
  vaultTouch: bareCommand("vault_touch"),

  settingsGet: bareCommand<R.Settings>("settings_get"),
  settingsSet: command<Partial<R.Settings>, R.Settings>("settings_set"),

  machineStatus: bareCommand<{ checked: boolean }>("machine_status"),
  machineStart: bareCommand("machine_start"),
  machineTimed: bareCommand<{ runner?: string }>("machine_timed"),

  dictList: command<InWorkspace & { with_usage: boolean }, R.EntityView[]>("dict_list"),
  dictUpdate: command<
    OfEntry & Changes<{ canonical_value: string; aliases: string[]; description: string; name: R.NameParts }>,
    R.EntityView
  >("dict_update"),
  dictSplit: command<OfEntry & { value: string }, R.EntityView>("dict_split"),
  dictDelete: command<OfEntry>("dict_delete"),
  dictDeleteAll: command<InWorkspace, { erased: number }>("dict_delete_all"),
  dictNeverReplace: command<OfEntry, { never_replace: string[] }>("dict_never_replace"),
  dictRedact: command<Term, R.Linked>("dict_redact"),
  dictLinkName: command<Term & { entity_id: string | null }, R.Linked>("dict_link_name"),

  workspaceList: bareCommand<R.Workspace[]>("workspace_list"),
  workspaceCreate: command<{ name: string; colour: string; policy: null }, R.Workspace>("workspace_create"),
  workspaceUpdate: command<Id & Changes<{ name: string; colour: string; policy: R.Policy }>, R.Workspace>(
    "workspace_update",
  ),
  workspaceDelete: command<Id & { confirm_name: string }>("workspace_delete"),

  documentList: command<InWorkspace, R.StoredDocument[]>("document_list"),
  documentPick: bareCommand<R.PickedPath>("document_pick"),
  documentAdd: command<InWorkspace & Path, R.StoredDocument>("document_add"),
  documentSame: command<InWorkspace & Path, R.StoredDocument | null>("document_same"),
  documentDeleteImpact: command<InWorkspace & Id, R.NameImpact>("document_delete_impact"),
  documentDelete: command<InWorkspace & Id & { erase_chat_names: boolean }, R.Removed>("document_delete"),
  documentReindex: command<InWorkspace & Id, R.Reindexed>("document_reindex"),
  documentOpen: command<InWorkspace & Id & { reveal: boolean }>("document_open"),
  documentOriginal: command<InWorkspace & Id, Uint8Array>("document_original"),
  documentFind: command<InWorkspace & { query: string; limit: null }, R.Found[]>("document_find"),

  folderGet: command<InWorkspace, R.Folder | null>("folder_get"),
  folderStatus: command<InWorkspace, R.Progress | null>("folder_status"),
  folderCheck: command<InWorkspace, { started: boolean }>("folder_check"),
  folderCancel: command<InWorkspace>("folder_cancel"),
  folderSet: command<InWorkspace & { path: string | null; keep_copies: boolean }, R.Folder | null>(
    "folder_set",
  ),
  folderPick: bareCommand<R.PickedPath>("folder_pick"),

  searchIndex: command<InWorkspace, { started: boolean }>("search_index"),
  searchStatus: command<InWorkspace | undefined, R.SearchStatus>("search_status"),

  conversationList: command<InWorkspace, R.ConversationSummary[]>("conversation_list"),
  conversationGet: command<Id, R.ConversationWithMessages>("conversation_get"),
  conversationCreate: command<InWorkspace & { title: string | null }, R.Conversation>("conversation_create"),
  conversationDelete: command<Id>("conversation_delete"),

  chatDetect: command<InWorkspace & { text: string }, { identities: number; names: R.NameFound[] }>(
    "chat_detect",
  ),
  chatPreview: command<Question & { document_ids: string[] }, R.Preview>("chat_preview"),
  chatSend: command<Question & ModelChoice & { chunk_ids: string[] }, R.SendStarted>("chat_send"),
  chatCancel: command<{ message_id: string }>("chat_cancel"),

  providerList: bareCommand<R.ProviderRecord[]>("provider_list"),
  providerAdd: command<R.ProviderFields & { kind: R.ProviderKind }, R.ProviderRecord>("provider_add"),
  providerUpdate: command<Id & R.ProviderFields, R.ProviderRecord>("provider_update"),
  providerDelete: command<Id>("provider_delete"),
  providerTest: command<Id, { ok: boolean; models: string[] }>("provider_test"),

  auditList: command<InWorkspace & { conversation_id: string | null }, { entries: R.AuditSummary[] }>(
    "audit_list",
  ),
  auditGet: command<InWorkspace & { id: number }, R.AuditEntry>("audit_get"),
  auditVerify: command<InWorkspace, R.Verification>("audit_verify"),
  auditExport: command<
    InWorkspace & { format: "pdf" | "json"; from: string | null; to: string | null },
    R.PickedPath & { entries: number }
  >("audit_export"),

  textExport: command<{ suggested_name: string; format: R.FileType; blocks: R.Block[] }, R.PickedPath>(
    "text_export",
  ),
  textSaveAs: command<{ suggested_name: string; text: string }, R.PickedPath>("text_save_as"),

  houseStyleGet: bareCommand<R.HouseStyle | null>("house_style_get"),
  houseStyleChoose: bareCommand<R.HouseStyle | null>("house_style_choose"),
  houseStyleRemove: bareCommand("house_style_remove"),

  redlineOpen: command<OfDocument, R.RedlineOpened>("redline_open"),
  redlineSuggest: command<ChangeRequest & R.ParagraphRange, R.Suggestion>("redline_suggest"),
  redlineSuggestPdf: command<
    ChangeRequest & { page: number; passage: string; before: string; after: string },
    R.Suggestion
  >("redline_suggest_pdf"),
  redlineSave: command<OfDocument & { version: string; edits: R.WordEdit[] }, R.PickedPath>("redline_save"),
  /** With `rebuild` false, a PDF that cannot be edited in place is not saved, and `reason` tells why. */
  redlineRebuildPdf: command<
    OfDocument & {
      version: string;
      pages: R.PdfPage[];
      edits: R.PdfTextEdit[];
      format: R.FileType;
      rebuild?: boolean;
    },
    R.PickedPath & { layout?: "kept" | "rebuilt"; reason?: string }
  >("redline_rebuild_pdf"),
};

export const events = {
  /** The one subscription that a lock does not end. */
  vaultLocked: (handler: (locked: R.VaultLocked) => void) => listen("vault-locked", handler),
  folderProgress: (handler: (progress: R.Progress) => void) => subscribe("folder-progress", handler),
  /** `channel` is the `stream_channel` of `chatSend`'s reply. */
  answer: (channel: string, handler: (event: R.StreamEvent) => void) => subscribe(channel, handler),
};
