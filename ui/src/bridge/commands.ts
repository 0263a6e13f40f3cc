// Every command and event of the core, with its name and types. Screens spell no name themselves.
// A command rejects with an `AppError`, and never settles once the vault has locked (calls.ts).

import { call, subscribe } from "./calls";
import type { Commands } from "./generated/commands";
import type * as R from "./records";
import { listen } from "./transport";

type Name = keyof Commands;
/** What a command reads from `args`, as the core's records say; undefined when it reads nothing. */
export type Args<N extends Name> = Commands[N]["args"];
export type Reply<N extends Name> = Commands[N]["reply"];

/** A command that reads nothing, or may be given nothing, is called without `args`. `Answer` narrows
 * a reply whose words the core keeps as plain text. */
function command<N extends Name, Answer extends Reply<N> = Reply<N>>(name: N) {
  return (...args: undefined extends Args<N> ? [args?: Args<N>] : [args: Args<N>]) =>
    call<Answer>(name, args[0]);
}

export const core = {
  vaultStatus: command("vault_status"),
  vaultList: command("vault_list"),
  vaultForget: command("vault_forget"),
  vaultPickNew: command("vault_pick_new"),
  vaultPickExisting: command("vault_pick_existing"),
  vaultCreate: command("vault_create"),
  vaultOpen: command("vault_open"),
  vaultLock: command("vault_lock"),
  vaultResetOptions: command("vault_reset_options"),
  vaultResetWithRecoveryKey: command("vault_reset_with_recovery_key"),
  vaultRecoveryKeyNew: command("vault_recovery_key_new"),
  vaultRecoveryStatus: command("vault_recovery_status"),
  vaultPassphraseChange: command("vault_passphrase_change"),
  vaultTouch: command("vault_touch"),

  settingsGet: command<"settings_get", R.Settings>("settings_get"),
  settingsSet: command<"settings_set", R.Settings>("settings_set"),

  machineStatus: command("machine_status"),
  machineStart: command("machine_start"),
  machineTimed: command("machine_timed"),

  dictList: command("dict_list"),
  dictUpdate: command("dict_update"),
  dictSplit: command("dict_split"),
  dictDelete: command("dict_delete"),
  dictDeleteAll: command("dict_delete_all"),
  dictNeverReplace: command("dict_never_replace"),
  dictRedact: command("dict_redact"),
  dictLinkName: command("dict_link_name"),

  workspaceList: command("workspace_list"),
  workspaceCreate: command("workspace_create"),
  workspaceUpdate: command("workspace_update"),
  workspaceDelete: command("workspace_delete"),

  documentList: command("document_list"),
  documentPick: command("document_pick"),
  documentAdd: command("document_add"),
  documentSame: command("document_same"),
  documentDeleteImpact: command("document_delete_impact"),
  documentDelete: command("document_delete"),
  documentReindex: command("document_reindex"),
  documentOpen: command("document_open"),
  documentOriginal: command("document_original"),
  documentFind: command("document_find"),

  folderGet: command("folder_get"),
  folderStatus: command("folder_status"),
  folderCheck: command("folder_check"),
  folderCancel: command("folder_cancel"),
  folderSet: command("folder_set"),
  folderPick: command("folder_pick"),

  searchIndex: command("search_index"),
  searchStatus: command("search_status"),

  conversationList: command("conversation_list"),
  conversationGet: command("conversation_get"),
  conversationCreate: command("conversation_create"),
  conversationDelete: command("conversation_delete"),

  chatDetect: command("chat_detect"),
  chatPreview: command("chat_preview"),
  chatSend: command("chat_send"),
  chatCancel: command("chat_cancel"),

  providerList: command("provider_list"),
  providerAdd: command("provider_add"),
  providerUpdate: command("provider_update"),
  providerDelete: command("provider_delete"),
  providerTest: command("provider_test"),

  auditList: command("audit_list"),
  auditGet: command("audit_get"),
  auditVerify: command("audit_verify"),
  auditExport: command("audit_export"),

  textExport: command("text_export"),
  textSaveAs: command("text_save_as"),

  houseStyleGet: command("house_style_get"),
  houseStyleChoose: command("house_style_choose"),
  houseStyleRemove: command("house_style_remove"),

  redlineOpen: command("redline_open"),
  redlineSuggest: command("redline_suggest"),
  redlineSuggestPdf: command("redline_suggest_pdf"),
  redlineSave: command("redline_save"),
  redlineRebuildPdf: command("redline_rebuild_pdf"),
};

export const events = {
  /** The one subscription that a lock does not end. */
  vaultLocked: (handler: (locked: R.VaultLocked) => void) => listen("vault-locked", handler),
  folderProgress: (handler: (progress: R.Progress) => void) => subscribe("folder-progress", handler),
  /** While a document is added or read again: how many of its passages the detection service has read. */
  documentProgress: (handler: (progress: R.DocumentProgress) => void) =>
    subscribe("document-progress", handler),
  /** `channel` is the `stream_channel` of `chatSend`'s reply. */
  answer: (channel: string, handler: (event: R.StreamEvent) => void) => subscribe(channel, handler),
};
