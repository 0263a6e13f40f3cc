// The workspace form's fields, and the policy that they make.

import type { Policy, ProviderRecord, Workspace } from "../bridge/records";
import { termsOf, withoutRepeats } from "../lib/text";
import { EVERY_CATEGORY, type Preset, presetOf } from "./categories";

export const COLOURS = ["#0E8F80", "#C77D2E", "#7A8A99", "#B24C8F", "#4B4FBF", "#2F6B4F"] as const;

const PASSAGES_TIER = 1;
const WHOLE_DOCUMENTS_TIER = 2;

export interface Draft {
  name: string;
  colour: string;
  preset: Preset;
  categories: string[];
  localOnly: boolean;
  describeTokens: boolean;
  wholeDocuments: boolean;
  /** One term a line. */
  alwaysReplace: string;
  neverReplace: string;
  /** In the order of their ticking. */
  allowedIds: string[];
}

/** The part of the form that each group of rows is given. */
export interface DraftProps {
  draft: Draft;
  change(fields: Partial<Draft>): void;
}

/** It can be neither renamed nor deleted. */
export function isPersonal(workspace: Workspace | undefined): boolean {
  return workspace?.name === "Personal";
}

export function draftOf(workspace: Workspace | undefined): Draft {
  const policy = workspace?.policy;
  const categories = policy?.detection_categories ?? EVERY_CATEGORY;
  return {
    name: workspace?.name ?? "",
    colour: workspace?.colour ?? COLOURS[0],
    preset: presetOf(categories),
    categories,
    localOnly: policy?.local_only ?? false,
    describeTokens: policy?.describe_tokens ?? true,
    wholeDocuments: !policy || policy.tier_ceiling >= WHOLE_DOCUMENTS_TIER,
    alwaysReplace: policy?.always_replace.join("\n") ?? "",
    neverReplace: policy?.never_replace.join("\n") ?? "",
    allowedIds: policy?.allowed_providers.map(({ provider_id }) => provider_id) ?? [],
  };
}

/** What the form does not show stays as it is stored. */
export function policyOf(draft: Draft, stored: Policy, providers: ProviderRecord[]): Policy {
  const allowance = (id: string) =>
    stored.allowed_providers.find(({ provider_id }) => provider_id === id) ?? {
      provider_id: id,
      region: providers.find((provider) => provider.id === id)?.region ?? "",
    };
  return {
    ...stored,
    local_only: draft.localOnly,
    describe_tokens: draft.describeTokens,
    detection_categories: draft.categories,
    always_replace: withoutRepeats(termsOf(draft.alwaysReplace)),
    never_replace: withoutRepeats(termsOf(draft.neverReplace)),
    tier_ceiling: draft.wholeDocuments ? Math.max(stored.tier_ceiling, WHOLE_DOCUMENTS_TIER) : PASSAGES_TIER,
    allowed_providers: draft.allowedIds.map(allowance),
  };
}
