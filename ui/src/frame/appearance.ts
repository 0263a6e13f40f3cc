// Theme and palette. The vault's settings are the truth; the copies in local storage only make the
// page look right before a vault is open.

const THEME_KEY = "tw-theme";
const PALETTE_KEY = "tw-palette";
const DEFAULT_PALETTE = "quelmor";
/** The style sheet's base values, which need no attribute. */
const BASE_PALETTE = "clinic";

function show(theme: string | null, palette: string): void {
  const { dataset } = document.documentElement;
  if (theme === "light" || theme === "dark") dataset.theme = theme;
  else delete dataset.theme;
  if (palette === BASE_PALETTE) delete dataset.palette;
  else dataset.palette = palette;
}

export function applyStoredAppearance(): void {
  try {
    show(localStorage.getItem(THEME_KEY), localStorage.getItem(PALETTE_KEY) ?? DEFAULT_PALETTE);
  } catch {
    show(null, DEFAULT_PALETTE);
  }
}

export function applyAppearance({ theme = "system", palette }: { theme?: string; palette: string }): void {
  show(theme, palette);
  try {
    localStorage.setItem(THEME_KEY, theme);
    localStorage.setItem(PALETTE_KEY, palette);
  } catch {
    // Without the copies, the next start looks plain until a vault opens.
  }
}
