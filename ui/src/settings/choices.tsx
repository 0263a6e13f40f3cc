import type { Palette, Sensitivity, Theme } from "../bridge/records";
import type { Choice } from "../kit";

export const THEMES: Choice<Theme>[] = [
  { value: "system", label: "System" },
  { value: "light", label: "Light" },
  { value: "dark", label: "Dark" },
];

function palette(value: Palette, name: string, first: string, second: string): Choice<Palette> {
  const background = `linear-gradient(135deg, ${first} 50%, ${second} 50%)`;
  return {
    value,
    label: (
      <>
        <span className="settings-swatch" style={{ background }} />
        {name}
      </>
    ),
  };
}

/** Keyed by the core's palettes, so that one added there without its name and swatch fails the type check. */
const PALETTE_LOOKS: Record<Palette, [name: string, first: string, second: string]> = {
  quelmor: ["Quelmor, blue and violet", "#1A5FE6", "#5B3FD0"],
  clinic: ["Clinic, teal and violet", "#0E8F80", "#4B4FBF"],
  ledger: ["Ledger, navy and amber", "#1F2D3D", "#B9772A"],
  ink: ["Ink, forest and rust", "#2F6B4F", "#9A4A2E"],
};

export const PALETTES = (Object.keys(PALETTE_LOOKS) as Palette[]).map((value) =>
  palette(value, ...PALETTE_LOOKS[value]),
);

export const LOCK_DELAYS = [5, 15, 30, 60].map((value) => ({ value, label: `${value} minutes` }));

export const SENSITIVITIES: Choice<Sensitivity>[] = [
  { value: "high", label: "High: replace more, sometimes too much" },
  { value: "standard", label: "Standard" },
  { value: "low", label: "Low: replace only what is surely a name" },
];
