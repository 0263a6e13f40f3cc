import { type ReactNode, useState } from "react";
import { core } from "../bridge/commands";
import { Banner, Button, Card, Form, Row, SecretField } from "../kit";
import { dateFormat } from "../lib/locale";
import { type Action, useAction } from "../lib/useAction";
import { useReply } from "../lib/useReply";
import { RecoveryKey } from "../vault/RecoveryKey";
import { PASSPHRASES_DIFFER, useNewPassphrase } from "../vault/useNewPassphrase";

const longDate = dateFormat({ day: "numeric", month: "long", year: "numeric" });

function recoveryLine(status: { recovery_key_made_at?: string } | undefined): string {
  if (!status) return "Checking…";
  if (!status.recovery_key_made_at) return "None yet.";
  return `Made on ${longDate(status.recovery_key_made_at)}. Sets a new passphrase on any computer with the vault's files.`;
}

export function PassphraseRow({ onStatus }: { onStatus(status: string | undefined): void }) {
  const recovery = useReply(core.vaultRecoveryStatus);
  const [form, setForm] = useState<"passphrase" | "key">();
  const [newKey, setNewKey] = useState<string>();
  const hasKey = recovery.value?.recovery_key_made_at !== undefined;
  const closeForm = () => setForm(undefined);

  function openForm(next: typeof form) {
    onStatus(undefined);
    setForm(next);
  }

  function passphraseChanged() {
    closeForm();
    onStatus("Passphrase changed. Use the new one from now on.");
  }

  function keyMade(key: string) {
    closeForm();
    setNewKey(key);
    recovery.reload();
  }

  function keyKept() {
    setNewKey(undefined);
    onStatus("New recovery key saved. The old one no longer works.");
  }

  return (
    <Row label="Passphrase and recovery key" detail={recoveryLine(recovery.value)}>
      <div className="settings-links cluster">
        <Button variant="link" disabled={!!newKey} onClick={() => openForm("passphrase")}>
          Change passphrase…
        </Button>
        <Button variant="link" disabled={!!newKey} onClick={() => openForm("key")}>
          {hasKey ? "Make a new recovery key…" : "Make a recovery key…"}
        </Button>
      </div>
      {form === "passphrase" && <ChangePassphrase onChanged={passphraseChanged} onCancel={closeForm} />}
      {form === "key" && <MakeKey replaces={hasKey} onMade={keyMade} onCancel={closeForm} />}
      {newKey && (
        <Card className="settings-box" role="dialog" aria-label="New recovery key">
          <RecoveryKey recoveryKey={newKey} doneLabel="Done" onDone={keyKept} />
        </Card>
      )}
    </Row>
  );
}

function ChangePassphrase({ onChanged, onCancel }: { onChanged(): void; onCancel(): void }) {
  const action = useAction();
  const next = useNewPassphrase("New passphrase, at least 12 characters");

  async function change(current: string) {
    if (next.differs) return action.setError(PASSPHRASES_DIFFER);
    await core.vaultPassphraseChange({ current, new: next.value });
    onChanged();
  }

  return (
    <GuardedForm
      label="Change passphrase"
      explanation="Your chats and documents stay as they are; only the passphrase changes."
      submitLabel="Change passphrase"
      incomplete={!next.filled}
      action={action}
      submit={change}
      onCancel={onCancel}
    >
      {next.fields}
    </GuardedForm>
  );
}

function MakeKey({
  replaces,
  onMade,
  onCancel,
}: {
  replaces: boolean;
  onMade(key: string): void;
  onCancel(): void;
}) {
  return (
    <GuardedForm
      label="New recovery key"
      explanation={
        replaces
          ? "A new key replaces the one you saved, which stops working."
          : "You will see the key once, to save."
      }
      submitLabel="Make a new key"
      action={useAction()}
      submit={async (passphrase) => onMade((await core.vaultRecoveryKeyNew({ passphrase })).recovery_key)}
      onCancel={onCancel}
    />
  );
}

interface GuardedFormProps {
  label: string;
  explanation: string;
  submitLabel: string;
  /** Further fields, and whether one of them is still empty. */
  children?: ReactNode;
  incomplete?: boolean;
  action: Action;
  submit(currentPassphrase: string): Promise<void>;
  onCancel(): void;
}

/** A form that asks for the current passphrase before it does anything. */
function GuardedForm({
  label,
  explanation,
  submitLabel,
  children,
  incomplete,
  action,
  submit,
  onCancel,
}: GuardedFormProps) {
  const [current, setCurrent] = useState("");
  return (
    <Card className="settings-box" role="dialog" aria-label={label}>
      <Form onSubmit={() => action.run(() => submit(current))} onChange={() => action.setError(undefined)}>
        <p className="muted">{explanation}</p>
        <SecretField label="Current passphrase" autoFocus value={current} onChange={setCurrent} />
        {children}
        <Banner tone="error">{action.error}</Banner>
        <div className="cluster">
          <Button type="submit" variant="primary" busy={action.busy} disabled={!current || incomplete}>
            {action.busy ? "Working…" : submitLabel}
          </Button>
          <Button disabled={action.busy} onClick={onCancel}>
            Cancel
          </Button>
        </div>
      </Form>
    </Card>
  );
}
