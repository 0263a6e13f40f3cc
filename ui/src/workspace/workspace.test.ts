import { expect, test } from "vitest";
import type { Policy, ProviderRecord, Workspace } from "../bridge/records";
import { EVERY_CATEGORY, presetOf, withCategory, withPreset } from "./categories";
import { draftOf, policyOf } from "./draft";

test("the ticked categories pick the preset, whatever their case", () => {
  const every = EVERY_CATEGORY.map((id) => id.toUpperCase());
  const noDates = withCategory(every, "date", false);
  const lists = [every, noDates, withCategory(noDates, "org", false)];
  expect(lists.map((list) => presetOf(list).name)).toEqual(["Legal", "Accounting and finance", "Custom"]);
});

test("a preset carries misc along, but does not add it", () => {
  const legal = presetOf(EVERY_CATEGORY);
  expect(withPreset(["MISC"], legal)).toEqual(EVERY_CATEGORY);
  expect(withPreset([], legal)).toEqual(EVERY_CATEGORY.slice(0, -1));
});

test("a saved policy keeps what the form does not show", () => {
  const policy: Policy = {
    allowed_providers: [{ provider_id: "removed", region: "us" }],
    local_only: false,
    tier_ceiling: 3,
    hosted_tools: "web_search",
    detection_categories: ["PERSON"],
    always_replace: ["Kestrel"],
    never_replace: [],
    memory_extraction: true,
    describe_tokens: false,
  };
  const draft = draftOf({ policy } as Workspace);
  const providers = [{ id: "new", region: "eu" }] as ProviderRecord[];
  expect(policyOf(draft, policy, providers)).toEqual(policy);

  const changes = { wholeDocuments: false, neverReplace: " ACME\n\nacme", allowedIds: ["removed", "new"] };
  expect(policyOf({ ...draft, ...changes }, policy, providers)).toEqual({
    ...policy,
    tier_ceiling: 1,
    never_replace: ["ACME"],
    allowed_providers: [...policy.allowed_providers, { provider_id: "new", region: "eu" }],
  });
});
