import { useState } from "react";
import { core } from "../bridge/commands";
import type { ProviderKind, ProviderRecord } from "../bridge/records";
import {
  Banner,
  Button,
  Checkbox,
  Form,
  Page,
  Row,
  Rows,
  SecretField,
  Segmented,
  Select,
  TextField,
} from "../kit";
import { useAction } from "../lib/useAction";
import { canSave, type Draft, draftOf, fieldsOf } from "./draft";
import { KINDS_OFFERED, offerFor } from "./kinds";
import "./providers.css";

interface ProviderFormProps {
  /** The provider to change; without one, the form adds. */
  edited?: ProviderRecord;
  /** Shown in place of a screen, because the vault has no provider. */
  first?: boolean;
  /** Why the vault's providers could not be read. */
  listError?: string;
  onSaved(provider: ProviderRecord): void;
  onCancel?(): void;
}

const LEAD =
  "The key is stored inside the vault, encrypted with the same key as everything else. It never goes to a config file, and never to the sync folder. Whichever provider you pick, it is sent text with the names already replaced.";

export function ProviderForm({ edited, first, listError, onSaved, onCancel }: ProviderFormProps) {
  const [draft, setDraft] = useState(() => draftOf(edited));
  const { busy, error, setError, run } = useAction();
  const change = (changes: Partial<Draft>) => setDraft((old) => ({ ...old, ...changes }));
  const offer = offerFor(draft.kind);

  function chooseKind(kind: ProviderKind) {
    if (kind !== draft.kind) change({ kind, region: offerFor(kind).regions[0].value });
    setError(undefined);
  }

  async function save() {
    const fields = fieldsOf(draft);
    // The core tries a new key before it stores it, and refuses one the provider refuses.
    const saved = await (edited
      ? core.providerUpdate({ id: edited.id, ...fields })
      : core.providerAdd({ kind: draft.kind, ...fields }));
    change({ apiKey: "" });
    onSaved(saved);
  }

  const addTitle = first ? "Add a provider key" : "Add another provider";
  const saveLabel = edited ? "Save changes" : "Save key";
  return (
    <Page
      title={edited ? `Edit ${edited.name}` : addTitle}
      lead={LEAD}
      notices={<Banner tone="error">{listError}</Banner>}
    >
      <Form className="provider-form" onSubmit={() => run(save)} onChange={() => setError(undefined)}>
        <Rows>
          <Row
            label="Provider"
            detail={
              edited
                ? "The kind cannot change. To use a different one, add it as a new provider."
                : "Local models are not wired up yet."
            }
          >
            <Segmented
              spread
              label="Provider"
              choices={KINDS_OFFERED.filter(({ value }) => !edited || value === edited.kind)}
              value={draft.kind}
              onChange={chooseKind}
            />
          </Row>
          <Row
            label="API key"
            control={
              <SecretField
                label="API key"
                placeholder={edited ? "Leave empty to keep the current key" : offer.keyPlaceholder}
                value={draft.apiKey}
                onChange={(apiKey) => change({ apiKey })}
              />
            }
          />
          {offer.needsBaseUrl && (
            <Row
              label="Base URL"
              control={
                <TextField
                  label="Base URL"
                  placeholder="https://api.example.com/v1"
                  value={draft.baseUrl}
                  onChange={(baseUrl) => change({ baseUrl })}
                />
              }
            />
          )}
        </Rows>
        <Details draft={draft} change={change} />
        <Banner tone="error">{error}</Banner>
        <div className="cluster">
          <Button
            type="submit"
            variant="primary"
            busy={busy}
            disabled={!canSave(draft, edited !== undefined)}
          >
            {busy ? "Saving…" : saveLabel}
          </Button>
          {onCancel && <Button onClick={onCancel}>Cancel</Button>}
        </div>
      </Form>
    </Page>
  );
}

function Details({ draft, change }: { draft: Draft; change(changes: Partial<Draft>): void }) {
  const { label, regions, regionDetail } = offerFor(draft.kind);
  // A stored region that the list lacks would otherwise show as the first one, yet be saved as it is.
  const isListed = regions.some(({ value }) => value === draft.region);
  const choices = isListed
    ? regions
    : [...regions, { value: draft.region, label: draft.region.toUpperCase() }];

  return (
    <Rows>
      <Row
        label="Name"
        detail="What to call it in the picker. Optional."
        control={
          <TextField
            label="Name"
            placeholder={label}
            value={draft.name}
            onChange={(name) => change({ name })}
          />
        }
      />
      <Row
        label="Region"
        detail={regionDetail}
        control={
          <Select
            label="Region"
            choices={choices}
            value={draft.region}
            onChange={(region) => change({ region })}
          />
        }
      />
      <Row
        label="Retention terms"
        detail="What you are told about retention, in your own words."
        control={
          <TextField
            label="Retention terms"
            placeholder="Zero retention, no training"
            value={draft.terms}
            onChange={(terms) => change({ terms })}
          />
        }
      />
      <Row
        label="Zero retention"
        detail="Tick only if your agreement says so."
        control={
          <Checkbox
            aria-label="Zero retention"
            checked={draft.zeroRetention}
            onChange={(zeroRetention) => change({ zeroRetention })}
          />
        }
      />
    </Rows>
  );
}
