// The records the core sends and takes, under the core's own field names. The build writes them from
// the core's own records (generated/records.ts): an optional field is left out when it has no value.
// Times are RFC 3339 in UTC; the events' payloads and the settings' choices are written too. This file
// names a few of them as the page knows them.

import type * as G from "./generated/records";

export type * from "./generated/records";

/** The core's `Document`, renamed because the DOM has one too. */
export type StoredDocument = G.Document;
export type KnownVault = G.Known;
export type RedlineOpened = G.Opened;
export type RedlineBlock = G.Opened["blocks"][number];
export type RedlineParagraph = G.CellParagraph;
/** Its marks may be left out when the page sends it. */
export type TextRun = G.TextRunInput;
export type Block = G.TextExportArgs["blocks"][number];
export type WordEdit = G.Edit;
/** Positions count code points of the paragraph. */
export type ParagraphRange = Pick<G.Edit, "paragraph" | "start" | "end">;
/** Of a Word document, it also holds the word-level changes that a saved copy tracks. */
export type Suggestion = G.Suggestion & Partial<Pick<G.WordSuggestion, "changes">>;
/** The parts of a person's name, as the user edits them. */
export type NameParts = Omit<G.PersonName, "sure">;
export type ProviderFields = Omit<G.ProviderAddArgs, "kind">;
