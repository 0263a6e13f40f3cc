import { useState } from "react";
import { core } from "../bridge/commands";
import type { VaultOpened } from "../bridge/records";
import { Banner, Button, Form, SecretField } from "../kit";
import { ForgotPassphrase } from "./ForgotPassphrase";
import { GateCard, Intro } from "./GateCard";
import { FirstRecoveryKey, RecoveryKeyOffer } from "./RecoveryKey";
import { useVaultForm, type VaultForm } from "./useVaultForm";
import { VaultLocation } from "./VaultLocation";

interface VaultPickerProps {
  /** The vault to offer first. */
  path: string;
  lockNotice: string | undefined;
  /** No vault exists yet: start with making one. */
  firstRun: boolean;
  onOpened(): Promise<void>;
}

type Overlay =
  { kind: "forgot" } | { kind: "offer" } | { kind: "key"; recoveryKey: string; vaultName: string };

export function VaultPicker({ path, lockNotice, firstRun, onOpened }: VaultPickerProps) {
  const form = useVaultForm(path, firstRun);
  const { action, passphrase } = form;
  const [overlay, setOverlay] = useState<Overlay>();

  const enter = () => action.run(() => onOpened().finally(() => setOverlay(undefined)));
  const opened = (reply: VaultOpened) => (reply.offer_recovery_key ? setOverlay({ kind: "offer" }) : enter());

  async function unlock() {
    const reply = await core.vaultOpen({ path: form.path, passphrase });
    form.setPassphrase("");
    await opened(reply);
  }

  async function create() {
    const { recovery_key: recoveryKey } = await core.vaultCreate({ path: form.newPath, passphrase });
    form.setPassphrase("");
    if (recoveryKey) setOverlay({ kind: "key", recoveryKey, vaultName: form.name });
    else await enter();
  }

  function forgot() {
    action.setError(undefined);
    form.setPassphrase("");
    setOverlay({ kind: "forgot" });
  }

  return (
    <GateCard>
      {overlay?.kind === "key" && (
        <FirstRecoveryKey recoveryKey={overlay.recoveryKey} vaultName={overlay.vaultName} onDone={enter} />
      )}
      {overlay?.kind === "offer" && <RecoveryKeyOffer onDone={enter} />}
      {overlay?.kind === "forgot" && (
        <ForgotPassphrase path={form.path} onOpened={opened} onCancel={() => setOverlay(undefined)} />
      )}
      {!overlay && (
        <PickerForm
          key={form.creating ? "create" : "open"}
          form={form}
          lockNotice={lockNotice}
          onSubmit={() => action.run(form.creating ? create : unlock)}
          onForgot={forgot}
        />
      )}
    </GateCard>
  );
}

const OPENING = {
  title: "Open your vault",
  submit: "Unlock",
  submitting: "Unlocking…",
  note: "Encrypted with a key that exists only here.",
  otherMode: "Create a new vault",
};

const CREATING: typeof OPENING = {
  title: "Create your vault",
  submit: "Create vault",
  submitting: "Creating…",
  note: "The passphrase is never stored. If you forget it, the recovery key you save next sets a new one.",
  otherMode: "Open an existing vault",
};

interface PickerFormProps {
  form: VaultForm;
  lockNotice: string | undefined;
  onSubmit(): void;
  onForgot(): void;
}

function PickerForm({ form, lockNotice, onSubmit, onForgot }: PickerFormProps) {
  const { creating, passphrase } = form;
  const { busy, error } = form.action;
  // A slip in a passphrase typed once would lock the user out of the vault just made.
  const [again, setAgain] = useState("");
  const texts = creating ? CREATING : OPENING;
  const hasVault = creating ? form.name !== "" : form.listed?.found !== false;
  const typed = passphrase !== "" && (!creating || again !== "");

  function submit() {
    if (creating && again !== passphrase) form.action.setError("The two passphrases are not the same.");
    else onSubmit();
  }

  return (
    <Form onSubmit={submit} onChange={() => form.action.setError(undefined)}>
      <Intro title={texts.title}>Everything stays on this computer. Nothing is sent until you send it.</Intro>
      <Banner tone="status">{lockNotice}</Banner>
      <VaultLocation form={form} />
      <div className="vault-location stack">
        <SecretField
          label="Passphrase"
          autoFocus={!creating}
          value={passphrase}
          onChange={form.setPassphrase}
        />
        {creating && <SecretField label="Passphrase again" value={again} onChange={setAgain} />}
        {creating && !error && (
          <p className="note">At least 12 characters. A few words you will remember work well.</p>
        )}
        {!creating && hasVault && (
          <p className="vault-forgot note">
            <Button variant="link" disabled={busy} onClick={onForgot}>
              Forgot passphrase?
            </Button>
          </p>
        )}
      </div>
      <Banner tone="error">{error}</Banner>
      <Button type="submit" variant="primary" busy={busy} disabled={!typed || !hasVault}>
        {busy ? texts.submitting : texts.submit}
      </Button>
      <p className="gate-note note">
        {texts.note}
        <Button variant="link" disabled={busy} onClick={form.switchMode}>
          {texts.otherMode}
        </Button>
      </p>
    </Form>
  );
}
