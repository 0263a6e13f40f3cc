// What the provider form holds, and what of it goes to the core.

import type { ProviderFields, ProviderKind, ProviderRecord } from "../bridge/records";
import { offerFor } from "./kinds";

export interface Draft {
  kind: ProviderKind;
  apiKey: string;
  baseUrl: string;
  name: string;
  region: string;
  terms: string;
  zeroRetention: boolean;
}

export function draftOf(edited: ProviderRecord | undefined): Draft {
  return {
    kind: edited?.kind ?? "anthropic",
    apiKey: "",
    baseUrl: edited?.base_url ?? "",
    name: edited?.name ?? "",
    region: edited?.region ?? "global",
    terms: edited?.terms ?? "",
    zeroRetention: edited?.zero_retention ?? false,
  };
}

export function canSave(draft: Draft, editing: boolean): boolean {
  const hasKey = editing || draft.apiKey.trim() !== "";
  const hasRegion = draft.region !== "";
  return hasKey && hasRegion && (!offerFor(draft.kind).needsBaseUrl || draft.baseUrl.trim() !== "");
}

export function fieldsOf(draft: Draft): ProviderFields {
  const offer = offerFor(draft.kind);
  return {
    name: draft.name.trim() || offer.label,
    // An address left in the hidden field would receive another vendor's key.
    base_url: (offer.needsBaseUrl && draft.baseUrl.trim()) || null,
    region: draft.region,
    terms: draft.terms,
    zero_retention: draft.zeroRetention,
    api_key: draft.apiKey,
  };
}
