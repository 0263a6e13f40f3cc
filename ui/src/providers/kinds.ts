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
  /** The first is the default; one whose value is empty asks the user to declare one. */
  regions: [Region, ...Region[]];
  /** What the region row says of the choice. */
  regionDetail: string;
}

const GLOBAL = { value: "global", label: "Global" };
const US = { value: "us", label: "United States" };
const EU = { value: "eu", label: "European Union" };
const AS_DECLARED = "Copied into every audit entry.";

export const KINDS_OFFERED: [KindOffered, ...KindOffered[]] = [
  {
    value: "anthropic",
    label: "Anthropic",
    keyPlaceholder: "sk-ant-…",
    regions: [GLOBAL, US, { value: "eu", label: "European Union (declared)" }],
    regionDetail: AS_DECLARED,
  },
  {
    value: "openai",
    label: "OpenAI",
    keyPlaceholder: "sk-…",
    regions: [GLOBAL, US],
    regionDetail: AS_DECLARED,
  },
  {
    value: "google",
    label: "Google",
    keyPlaceholder: "AIza…",
    regions: [GLOBAL, US],
    regionDetail: AS_DECLARED,
  },
  {
    value: "mistral",
    label: "Mistral",
    keyPlaceholder: "…",
    regions: [EU, GLOBAL, US],
    regionDetail: AS_DECLARED,
  },
  {
    value: "openai_compatible",
    label: "OpenAI-compatible",
    keyPlaceholder: "the endpoint's own key",
    needsBaseUrl: true,
    // Nothing is known of an endpoint of one's own: the user declares where it runs, as the audit records it.
    regions: [
      { value: "", label: "Choose where it runs…" },
      EU,
      US,
      GLOBAL,
      { value: "local", label: "This computer" },
    ],
    regionDetail:
      "Where this endpoint processes what it is sent, as its owner declares it. Copied into every audit entry.",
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
