// The rest of the policy, which is offered once the workspace exists.

import type { Policy, ProviderRecord } from "../bridge/records";
import { Checkbox, Row, Rows, TextArea } from "../kit";
import { providerLabel } from "../providers/kinds";
import type { DraftProps } from "./draft";

type PolicyProps = DraftProps & { providers: ProviderRecord[]; stored: Policy };

export function PolicyRows({ draft, change, providers, stored }: PolicyProps) {
  const stranded = draft.localOnly && !providers.some(({ region }) => region === "local");
  const toggle = (label: string, field: "localOnly" | "describeTokens" | "wholeDocuments") => (
    <Checkbox aria-label={label} checked={draft[field]} onChange={(on) => change({ [field]: on })} />
  );

  return (
    <Rows>
      <Row
        label="Local-only"
        detail={
          <>
            When on, nothing from this workspace goes to a cloud provider; an attempt is refused and logged.
            {stranded && (
              <span className="warning"> No local model is set up yet, so chat cannot send from here.</span>
            )}
          </>
        }
        control={toggle("Local-only", "localOnly")}
      />
      <Row
        label="Describe placeholders"
        detail={`Tell the model what kind of thing a placeholder is, never its name: a company's legal form and trade ("Ltd", "Veterinary Group"), an identifier's country, a date's month and year (never the day, and of a date of birth only that it is one), and any description you write in the Dictionary. Answers fit the case better.`}
        control={toggle("Describe placeholders", "describeTokens")}
      />
      <Row
        label="Whole documents"
        detail="When off, only passages that match a question can be sent from this workspace's documents, never a whole document."
        control={toggle("Allow whole documents", "wholeDocuments")}
      />
      <Row
        label="Always replace"
        detail="Terms replaced wherever they appear, even when detection would miss them: a project code name, a nickname, a country. One per line."
      >
        <TextArea
          label="Always replace"
          rows={3}
          placeholder={"Project Kestrel\nDelaware"}
          value={draft.alwaysReplace}
          onChange={(alwaysReplace) => change({ alwaysReplace })}
        />
      </Row>
      <Row
        label="Never replace"
        detail="Terms always sent as they are: public names, courts, product names. Adding one is recorded in the audit log, as a count, never the term. One per line."
      >
        <TextArea
          label="Never replace"
          rows={3}
          placeholder={"High Court of Justice\nSnowflake"}
          value={draft.neverReplace}
          onChange={(neverReplace) => change({ neverReplace })}
        />
      </Row>
      <ProvidersRow draft={draft} change={change} providers={providers} stored={stored} />
    </Rows>
  );
}

function allowanceNote(allowedIds: string[], providers: ProviderRecord[]): string {
  if (allowedIds.length === 0) return "None ticked: any provider you have set up may be used.";
  const rule = "Only the ticked providers may be used. Any other is refused and logged.";
  const removed = allowedIds.filter((id) => !providers.some((provider) => provider.id === id)).length;
  if (removed === 0) return rule;
  return removed === 1
    ? `${rule} A provider on this list has been removed from the vault.`
    : `${rule} ${removed} providers on this list have been removed from the vault.`;
}

function ProvidersRow({ draft: { allowedIds }, change, providers, stored }: PolicyProps) {
  const allow = (id: string, allowed: boolean) =>
    change({ allowedIds: allowed ? [...allowedIds, id] : allowedIds.filter((other) => other !== id) });
  // Without a box of its own, a provider removed from the vault could never leave the list.
  const removed = stored.allowed_providers.filter(
    ({ provider_id }) => !providers.some(({ id }) => id === provider_id),
  );
  const boxes = [
    ...providers.map((provider) => ({ id: provider.id, label: providerLabel(provider) })),
    ...removed.map(({ provider_id, region }) => ({
      id: provider_id,
      label: region ? `Removed provider, ${region.toUpperCase()}` : "Removed provider",
    })),
  ];

  return (
    <Row label="Allowed providers" detail={allowanceNote(allowedIds, providers)}>
      {boxes.map(({ id, label }) => (
        <Checkbox key={id} checked={allowedIds.includes(id)} onChange={(allowed) => allow(id, allowed)}>
          {label}
        </Checkbox>
      ))}
      {providers.length === 0 && <p className="note">No provider set up yet.</p>}
    </Row>
  );
}
