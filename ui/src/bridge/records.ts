// The records the core sends and takes, under the core's own field names. An optional field is
// left out when it has no value. Times are RFC 3339 in UTC.

export interface AppError {
  code: string;
  message: string;
}

/** The answer of a file dialog; `path` is absent when the user cancelled. */
export interface PickedPath {
  path?: string;
}

// Vault and settings

export interface VaultStatus {
  open: boolean;
  path?: string;
  default_path: string;
  /** No vault is known, and none stands at the default path. */
  first_run: boolean;
  /** While the open vault's disk takes no changes: what that means, in a sentence. */
  notice?: string;
}

export interface KnownVault {
  path: string;
  name: string;
  last_opened: string;
  found: boolean;
}

export interface VaultOpened {
  vault_id: string;
  workspaces: Workspace[];
  offer_recovery_key: boolean;
}

export interface VaultLocked {
  reason: "idle" | "sleep";
  minutes: number;
}

export type Theme = "system" | "light" | "dark";
export type Palette = "quelmor" | "clinic" | "ledger" | "ink";
export type Sensitivity = "low" | "standard" | "high";

export interface Settings {
  auto_lock_minutes: number;
  palette: Palette;
  theme: Theme;
  sensitivity: Sensitivity;
  global_always_replace: string[];
  global_never_replace: string[];
}

export interface HouseStyle {
  name: string;
  body_font: string | null;
  heading_font: string | null;
  header: boolean;
  footer: boolean;
  logo: boolean;
}

// Workspaces and providers

export interface Policy {
  /** Empty when every provider is allowed. */
  allowed_providers: { provider_id: string; region: string }[];
  local_only: boolean;
  /** From 2 on, whole documents may be sent. */
  tier_ceiling: number;
  hosted_tools: "none" | "web_search" | "all";
  detection_categories: string[];
  always_replace: string[];
  never_replace: string[];
  memory_extraction: boolean;
  retention_days?: number;
  describe_tokens: boolean;
}

export interface Workspace {
  id: string;
  name: string;
  colour: string;
  policy: Policy;
  created_at: string;
  archived_at?: string;
}

export type ProviderKind =
  "anthropic" | "openai" | "google" | "mistral" | "openai_compatible" | "ollama" | "quelmor";

export interface ProviderRecord {
  id: string;
  name: string;
  kind: ProviderKind;
  base_url?: string;
  region: string;
  terms: string;
  zero_retention: boolean;
  created_at: string;
}

export interface ProviderFields {
  name: string;
  base_url: string | null;
  region: string;
  terms: string;
  zero_retention: boolean;
  /** In an update, the empty text keeps the stored key. */
  api_key: string;
}

// Dictionary

export type EntityType =
  | "PERSON"
  | "ORG"
  | "LOCATION"
  | "ADDRESS"
  | "DATE"
  | "EMAIL"
  | "PHONE"
  | "ID"
  | "IBAN"
  | "CARD"
  | "URL"
  | "CUSTOM"
  | "MISC";

export interface NameParts {
  title?: string;
  first?: string;
  middle?: string;
  last?: string;
  suffix?: string;
}

export interface Entity {
  id: string;
  workspace_id: string;
  type: EntityType;
  /** The placeholder without its square brackets. */
  token: string;
  canonical_value: string;
  name?: NameParts & { sure: boolean };
  description?: string;
  merged_into?: string;
  created_at: string;
  retired_at?: string;
}

export interface EntityView extends Entity {
  aliases: string[];
  forms: string[];
  variants?: Record<string, string>;
  used_in?: { chats: number; docs: number };
  hint?: string;
}

export interface Linked {
  entity_id: string;
  token: string;
}

/** `start` and `end` count UTF-8 bytes. */
export interface Replacement {
  start: number;
  end: number;
  token: string;
  entity_id: string;
}

/** `start` and `end` count UTF-8 bytes. */
export interface NameFound {
  start: number;
  end: number;
  type: EntityType;
  token?: string;
  entity_id?: string;
  full?: string;
  candidates?: (Linked & { value: string })[];
}

// Documents and folders

/** The core's `Document`, renamed because the DOM has one too. */
export interface StoredDocument {
  id: string;
  workspace_id: string;
  name: string;
  mime: string;
  size: number;
  pages?: number;
  source_path?: string;
  tier: number;
  identities_found: number;
  chunks: number;
  created_at: string;
  indexed_at?: string;
  ocr_pages?: number[];
  unread_pages?: number[];
}

export interface NameImpact {
  only_here: number;
  in_other_documents: number;
  in_chats: number;
}

export interface Removed {
  identities_removed: number;
  kept_for_documents: number;
  kept_for_chats: number;
}

export interface Reindexed {
  document: StoredDocument;
  identities_removed: number;
  identities_kept: number;
}

export interface Found {
  document: StoredDocument;
  score: number;
  passages: { chunk_id: string; page?: number; text: string }[];
  name_match: boolean;
}

export interface Folder {
  path: string;
  keep_copies: boolean;
  checked_at?: string;
}

export interface Progress {
  workspace_id: string;
  phase: "scanning" | "reading" | "indexing" | "done" | "stopped";
  done: number;
  total: number;
  current?: string;
  added: number;
  updated: number;
  unchanged: number;
  failed: { name: string; reason: string }[];
  skipped: { name: string; reason: string }[];
  missing: { document_id: string; name: string; path: string }[];
  /** "cancelled", "locked", or the message of the error that ended the run. */
  stopped?: string;
}

export interface SearchStatus {
  model?: string;
  runner?: string;
  indexed?: number;
  total?: number;
  indexing: boolean;
}

// Chat

export interface ConversationSummary {
  id: string;
  workspace_id: string;
  title: string;
  updated_at: string;
  provider_id?: string;
  model_id?: string;
}

export interface Conversation extends ConversationSummary {
  created_at: string;
  parent_message_id?: string;
}

export interface Message {
  id: string;
  conversation_id: string;
  workspace_id: string;
  role: "user" | "assistant";
  content_real: string;
  content_sent?: string;
  tokens_in?: number;
  tokens_out?: number;
  audit_id?: string;
  created_at: string;
  /** How the provider ended an answer before it was done with it. */
  ending?: "cut_off" | "unfinished" | "filtered" | "refused";
}

export interface Excerpt {
  chunk_id: string;
  document_id: string;
  document_name: string;
  page?: number;
  text_real: string;
  text_sent: string;
  whole: boolean;
  replacements?: Replacement[];
}

export interface DocumentRef {
  number: number;
  document_id: string;
  name?: string;
  mime?: string;
  source_path?: string;
  removed: boolean;
}

export interface ConversationWithMessages {
  conversation: Conversation;
  messages: Message[];
  /** By user message id. */
  replacements: Record<string, Replacement[]>;
  /** By answer id. */
  documents: Record<string, DocumentRef[]>;
}

export interface Preview {
  content_sent: string;
  replacements: Replacement[];
  excerpts: Excerpt[];
}

export interface SendStarted {
  message_id: string;
  user_message: Message;
  replacements: Replacement[];
  new_entities: Entity[];
  excerpts: Excerpt[];
  documents: DocumentRef[];
  audit_id: number;
  stream_channel: string;
}

export type StreamEvent =
  | { kind: "delta"; text_real: string; text_sent: string }
  | {
      kind: "done";
      message: Message;
      usage: { tokens_in: number | null; tokens_out: number | null };
      restorations: Record<string, string>;
      unknown_tokens: string[];
      stopped: boolean;
    }
  | { kind: "error"; error: AppError };

// Audit log

interface AuditHeader {
  id: number;
  ts: string;
  workspace_id: string;
  conversation_id?: string;
  message_id?: string;
  model: string;
  region: string;
  status: "sent" | "blocked" | "policy";
  status_reason?: string;
  outcome?: "completed" | "failed" | "stopped";
  outcome_reason?: string;
}

export interface AuditSummary extends AuditHeader {
  replaced_total: number;
  tokens: string[];
  /** The never-replace terms that left as they are written. */
  passed_clear: string[];
  excerpts: number;
  documents: number;
  /** In the workspace's own chain, from 1: ids are shared by all workspaces. */
  place: number;
}

export interface AuditEntry extends AuditHeader {
  provider_id?: string;
  terms: string;
  payload_sent: string;
  context: { memory_ids: string[]; chunk_ids: string[]; file_ids: string[]; whole_document_ids?: string[] };
  replaced: { by_type: Record<string, number>; tokens: string[] };
  passed_clear: string[];
  response_hash?: string;
  prev_hash: string;
  entry_hash: string;
}

export interface Verification {
  ok: boolean;
  checked: number;
  break_at?: number;
}

// Export and redline. Positions in these records count code points.

export type FileType = "docx" | "xlsx" | "pdf";

export interface TextRun {
  text: string;
  bold?: boolean;
  italic?: boolean;
  code?: boolean;
}

export type Block =
  | { kind: "heading"; level: number; runs: TextRun[] }
  | { kind: "paragraph"; runs: TextRun[]; quote?: boolean }
  | { kind: "item"; ordered: boolean; depth: number; start?: number; runs: TextRun[] }
  | { kind: "table"; rows: TextRun[][][] }
  | { kind: "code"; text: string }
  | { kind: "rule" };

export interface RedlineParagraph {
  paragraph: number;
  runs: TextRun[];
}

export type RedlineBlock =
  | ({ kind: "paragraph"; heading?: number } & RedlineParagraph)
  | { kind: "table"; rows: RedlineParagraph[][][] };

export interface RedlineOpened {
  name: string;
  kind: "docx" | "pdf";
  blocks: RedlineBlock[];
  version: string;
}

export interface Suggestion {
  text_real: string;
  text_sent: string;
  audit_id: number;
  unknown_tokens: string[];
  refusal?: string;
  /** Of a Word document: the word-level changes that a saved copy tracks. */
  changes?: TrackedChange[];
}

/** Positions count code points of the paragraph. */
export interface TrackedChange {
  start: number;
  end: number;
  inserted: string;
}

export interface ParagraphRange {
  paragraph: number;
  start: number;
  end: number;
}

export interface WordEdit extends ParagraphRange {
  text: string;
}

export interface PdfItem {
  text: string;
  x: number;
  y: number;
  width: number;
  size: number;
  bold?: boolean;
  italic?: boolean;
  font?: string;
}

export interface PdfPicture {
  x: number;
  y: number;
  width: number;
  height: number;
  /** Base64, without a data-address prefix. */
  png: string;
}

/** In points, with y growing upward. */
export interface PdfPage {
  width: number;
  height: number;
  items: PdfItem[];
  pictures?: PdfPicture[];
}

export interface PdfPoint {
  /** From 1. */
  page: number;
  item: number;
  offset: number;
}

export interface PdfTextEdit {
  start: PdfPoint;
  end: PdfPoint;
  text: string;
}
