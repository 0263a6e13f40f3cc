// The kinds of value that a workspace replaces, and the presets of them. A stored policy may spell
// a category in any case, and may hold "misc", which has no check box and is only carried along.

export const CATEGORIES = [
  { id: "person", label: "People's names" },
  { id: "org", label: "Companies and organisations" },
  { id: "location", label: "Places" },
  { id: "address", label: "Street addresses" },
  { id: "date", label: "Dates" },
  { id: "email", label: "Email addresses" },
  { id: "phone", label: "Phone numbers" },
  { id: "id", label: "ID and reference numbers" },
  { id: "iban", label: "Bank accounts" },
  { id: "card", label: "Payment cards" },
  { id: "url", label: "Web addresses" },
];

export interface Preset {
  name: string;
  description: string;
  /** The categories that it sends as written; undefined leaves the choice to the user. */
  asWritten?: string[];
}

const CUSTOM: Preset = { name: "Custom", description: "Choose each kind yourself." };

export const PRESETS: Preset[] = [
  {
    name: "Legal",
    description: "Contracts, disputes, client matters. Everything that identifies anyone is hidden.",
    asWritten: [],
  },
  {
    name: "Accounting and finance",
    description: "Dates are sent as written, for tax years and due dates. Amounts always are.",
    asWritten: ["date"],
  },
  {
    name: "HR and recruitment",
    description: "Company names are sent as written; people and their details are hidden.",
    asWritten: ["org"],
  },
  CUSTOM,
];

const IDS = CATEGORIES.map(({ id }) => id);
export const EVERY_CATEGORY = [...IDS, "misc"];

export function holds(categories: string[], id: string): boolean {
  return categories.some((category) => category.toLowerCase() === id.toLowerCase());
}

export function sameCategories(a: string[], b: string[]): boolean {
  return a.every((id) => holds(b, id)) && b.every((id) => holds(a, id));
}

export function withCategory(categories: string[], id: string, replaced: boolean): string[] {
  const others = categories.filter((category) => category.toLowerCase() !== id);
  return replaced ? [...others, id] : others;
}

export function withPreset(categories: string[], { asWritten }: Preset): string[] {
  if (!asWritten) return categories;
  return withCategory(
    IDS.filter((id) => !asWritten.includes(id)),
    "misc",
    holds(categories, "misc"),
  );
}

export function presetOf(categories: string[]): Preset {
  const fits = ({ asWritten }: Preset) =>
    asWritten && IDS.every((id) => holds(categories, id) !== asWritten.includes(id));
  return PRESETS.find(fits) ?? CUSTOM;
}
