// Where a new vault goes. Paths stay as the user sees them; the core expands "~/".

export const MAX_NAME_LENGTH = 60;

const withoutTrailingSeparators = (path: string) => path.replace(/[/\\]+$/, "");

export function parentFolder(path: string): string {
  const parent = withoutTrailingSeparators(withoutTrailingSeparators(path).replace(/[^/\\]*$/, ""));
  return parent || (path.startsWith("/") ? "/" : path);
}

/** A typed name made fit to name a folder; empty when nothing of it is. */
export function cleanedName(typed: string): string {
  const name = Array.from(typed, (character) => (character < " " ? " " : character))
    .join("")
    .replace(/[\\/:*?"<>|]/g, "-")
    .replace(/\s+/g, " ")
    .trim()
    .replace(/^\.+/, "")
    .replace(/\.vault$/i, "")
    .trim();
  return Array.from(name).slice(0, MAX_NAME_LENGTH).join("");
}

export function newVaultPath(folder: string, name: string): string {
  const separator = folder.includes("\\") && !folder.includes("/") ? "\\" : "/";
  return `${withoutTrailingSeparators(folder)}${separator}${name}.vault`;
}
