// The sentences of the settings screen that depend on what the core reports.

import type { HouseStyle, SearchStatus } from "../bridge/records";
import { formatNumber } from "../lib/locale";
import { capitalised, listed } from "../lib/text";

export function searchLine(status: SearchStatus | undefined): string {
  if (!status) return "Checking…";
  if (!status.model) {
    return "Off, since no embedding model is installed: documents are searched by their words. Installing the program again with ./dev install fetches the model.";
  }
  if (!status.runner) return "On. Starting up…";
  return `On, running on this computer's ${status.runner}.`;
}

/** How the detection service finds names, and what its rules alone mean for the user. */
export function namesLine(status: SearchStatus | undefined): string {
  if (!status) return "Checking…";
  if (status.names_model)
    return `By rules and a named-entity model (${status.names_model}), on this computer.`;
  return "By rules alone, since no named-entity model is installed: more names are missed and more ordinary words are replaced. Installing the program again with ./dev install fetches the model.";
}

export function indexedLine(status: SearchStatus, workspaceName = "this workspace"): string | undefined {
  const { model, total, indexing } = status;
  if (!model || total === undefined) return undefined;
  if (total === 0) return `No documents in ${workspaceName} yet.`;

  const indexed = Math.min(status.indexed ?? 0, total);
  const count = `${formatNumber(indexed)} of ${formatNumber(total)} passages indexed in ${workspaceName}`;
  if (indexed === total) return `${count}.`;
  return indexing
    ? `${count}, indexing now…`
    : `${count}; the rest are indexed in the background after the next unlock.`;
}

export function describeHouseStyle(style: HouseStyle): string {
  const parts = [
    style.body_font && `${style.body_font} text`,
    style.heading_font && `${style.heading_font} headings`,
    style.header && (style.logo ? "a letterhead with a logo" : "a letterhead"),
    style.footer && "a footer",
  ].filter((part): part is string => !!part);
  return parts.length > 0 ? `${capitalised(listed(parts))}.` : "Its fonts and styles.";
}
