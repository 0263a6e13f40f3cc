/** A `className` from the names that apply: `classes("row", isCurrent && "current")`. */
export function classes(...names: (string | false | undefined)[]): string {
  return names.filter(Boolean).join(" ");
}
