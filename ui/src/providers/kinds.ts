import type { ProviderKind, ProviderRecord } from "../bridge/records";

interface Region {
  value: string;
  label: string;
}

export interface KindOffered {
  value: ProviderKind;
  label: string;
  keyPlaceholder: string;
  needsBaseUrl?: boolean;
  /** The first is the default. */
  regions: [Region, ...Region[]];
}

const GLOBAL = { value: "global", label: "Global" };
const US = { value: "us", label: "United States" };

export const KINDS_OFFERED: [KindOffered, ...KindOffered[]] = [
  {
    value: "anthropic",
    label: "Anthropic",
    keyPlaceholder: "sk-ant-…",
    regions: [GLOBAL, US, { value: "eu", label: "European Union (declared)" }],
  },
  { value: "openai", label: "OpenAI", keyPlaceholder: "sk-…", regions: [GLOBAL, US] },
  { value: "google", label: "Google", keyPlaceholder: "AIza…", regions: [GLOBAL, US] },
  {
    value: "mistral",
    label: "Mistral",
    keyPlaceholder: "…",
    regions: [{ value: "eu", label: "European Union" }, GLOBAL, US],
  },
  {
    value: "openai_compatible",
    label: "OpenAI-compatible",
    keyPlaceholder: "the endpoint's own key",
    needsBaseUrl: true,
    regions: [{ value: "other", label: "As declared below" }, GLOBAL, US],
  },
];

/** A kind that the form does not offer is edited like the first one that it does. */
export function offerFor(kind: ProviderKind): KindOffered {
  return KINDS_OFFERED.find(({ value }) => value === kind) ?? KINDS_OFFERED[0];
}

export const DEFAULT_MODELS: Record<ProviderKind, string> = {
  anthropic: "claude-sonnet-5-5",
  openai: "gpt-5.5",
  google: "gemini-3.1-pro-preview",
  mistral: "mistral-large-latest",
  openai_compatible: "",
  ollama: "qwen3",
  quelmor: "gemini-3.5-flash-lite",
};

/** The hosted relay has no key of the user's, and nothing to edit. */
export function isHosted(provider: ProviderRecord): boolean {
  return provider.kind === "quelmor";
}

export function providerLabel({ name, region }: ProviderRecord): string {
  return `${name}, ${region.toUpperCase()}`;
}
