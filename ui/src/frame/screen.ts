/** The screens of an open vault, one shown at a time. */
export type ScreenId =
  | "chat"
  | "find"
  | "redline"
  | "model"
  | "dictionary"
  | "audit"
  | "documents"
  | "editor"
  | "workspace"
  | "new-workspace"
  | "settings";
