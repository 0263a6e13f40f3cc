import { KeyRound, Plus } from "lucide-react";
import { type ReactNode, useEffect, useRef, useState } from "react";
import { core } from "../bridge/commands";
import type { ProviderRecord } from "../bridge/records";
import { Banner, Button, Dot, EmptyState, Page, Row, Rows, Spinner, Tag } from "../kit";
import { counted } from "../lib/text";
import { useAction } from "../lib/useAction";
import { isHosted, providerLabel } from "./kinds";
import { ProviderForm } from "./ProviderForm";
import { isAllowed } from "./useModelChoice";
import "./providers.css";

interface ModelScreenProps {
  providers: ProviderRecord[];
  /** Empty when the workspace allows every provider. */
  allowedIds: string[];
  selectedId: string | undefined;
  onSelect(id: string): void;
  onChanged(): void;
}

const LEAD =
  "Which provider answers in this workspace, and where it runs. Every one of them receives text with the names already replaced; the difference is who you trust with it and what they keep.";

export function ModelScreen({ providers, allowedIds, selectedId, onSelect, onChanged }: ModelScreenProps) {
  const [form, setForm] = useState<{ edited?: ProviderRecord }>();
  const tests = useProviderTests(providers);
  const removal = useAction();

  function saved({ id }: ProviderRecord) {
    tests.forget(id);
    setForm(undefined);
    onChanged();
  }

  function standing(provider: ProviderRecord) {
    if (provider.id === selectedId) return <Tag tone="positive">Selected</Tag>;
    if (!isAllowed(provider, allowedIds)) return <Tag>Not allowed in this workspace</Tag>;
    return (
      <Button small aria-label={`Use ${provider.name}`} onClick={() => onSelect(provider.id)}>
        Use
      </Button>
    );
  }

  if (form) return <ProviderForm edited={form.edited} onSaved={saved} onCancel={() => setForm(undefined)} />;
  return (
    <Page title="Model" lead={LEAD} notices={<Banner tone="error">{removal.error}</Banner>}>
      <Rows>
        {providers.length === 0 && (
          <EmptyState icon={KeyRound}>No provider yet. Add a key and the chat opens.</EmptyState>
        )}
        {providers.map((provider) => (
          <ProviderRow
            key={provider.id}
            provider={provider}
            result={tests.results[provider.id]}
            standing={standing(provider)}
            onEdit={() => setForm({ edited: provider })}
            onRemove={() => removal.run(() => core.providerDelete({ id: provider.id }).then(onChanged))}
          />
        ))}
      </Rows>
      <div>
        <Button
          icon={Plus}
          variant={providers.length === 0 ? "primary" : "secondary"}
          onClick={() => setForm({})}
        >
          Add a provider
        </Button>
      </div>
      <p className="note">
        Removing a provider deletes its key from the vault. The audit log keeps every request that was already
        made with it.
      </p>
    </Page>
  );
}

/** The models that a key reaches; undefined while the provider is being asked. */
type TestResult = string[] | "failed" | undefined;

/** Tests each provider once, and again when the list changes after its result was forgotten. */
function useProviderTests(providers: ProviderRecord[]) {
  const [results, setResults] = useState<Record<string, TestResult>>({});
  const latestTests = useRef(new Map<string, Promise<TestResult>>());

  useEffect(() => {
    for (const { id } of providers) {
      if (latestTests.current.has(id)) continue;
      const test = core.providerTest({ id }).then(
        ({ models }) => models,
        () => "failed" as const,
      );
      latestTests.current.set(id, test);
      test.then((result) => {
        if (latestTests.current.get(id) === test) setResults((old) => ({ ...old, [id]: result }));
      });
    }
  }, [providers]);

  function forget(id: string) {
    latestTests.current.delete(id);
    setResults((old) => ({ ...old, [id]: undefined }));
  }

  return { results, forget };
}

interface ProviderRowProps {
  provider: ProviderRecord;
  result: TestResult;
  standing: ReactNode;
  onEdit(): void;
  onRemove(): void;
}

function ProviderRow({ provider, result, standing, onEdit, onRemove }: ProviderRowProps) {
  const { name, zero_retention, terms, base_url } = provider;
  const detail = (
    <>
      <p>
        {[zero_retention && "Zero retention.", terms || "No terms recorded.", base_url]
          .filter(Boolean)
          .join(" ")}
      </p>
      <TestLine provider={provider} result={result} />
    </>
  );
  const control = (
    <>
      {standing}
      {!isHosted(provider) && (
        <Button small variant="quiet" aria-label={`Edit ${name}`} onClick={onEdit}>
          Edit
        </Button>
      )}
      <Button small variant="quiet" danger aria-label={`Remove ${name}`} onClick={onRemove}>
        Remove
      </Button>
    </>
  );
  return <Row label={providerLabel(provider)} detail={detail} control={control} />;
}

function TestLine({ provider, result }: { provider: ProviderRecord; result: TestResult }) {
  if (result === undefined) {
    return (
      <p className="provider-test">
        <Spinner />
        Asking which models this key can reach…
      </p>
    );
  }
  if (result === "failed") {
    return (
      <p className="provider-test warning">
        <Dot />
        {isHosted(provider)
          ? "The hosted service could not be reached. Try again later."
          : "The key could not be used. Check it, or the provider's credit."}
      </p>
    );
  }
  return (
    <p className="provider-test">
      <Dot colour="var(--ok)" />
      {counted(result.length, "model")} available
    </p>
  );
}
