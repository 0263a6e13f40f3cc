import { useCallback, useState } from "react";
import { core } from "../bridge/commands";
import type { VaultOpened } from "../bridge/records";
import { Banner, Button, Form, TextField } from "../kit";
import { useAction } from "../lib/useAction";
import { useReply } from "../lib/useReply";
import { Intro } from "./GateCard";
import { PASSPHRASES_DIFFER, useNewPassphrase } from "./useNewPassphrase";

interface ForgotPassphraseProps {
  path: string;
  onOpened(reply: VaultOpened): void;
  onCancel(): void;
}

export function ForgotPassphrase(props: ForgotPassphraseProps) {
  const { path, onCancel } = props;
  const { value: options, error } = useReply(useCallback(() => core.vaultResetOptions({ path }), [path]));
  const [usingKey, setUsingKey] = useState(false);

  if (usingKey) return <ResetForm {...props} />;
  return (
    <>
      <Intro title="Forgot your passphrase?">
        {options && "Set a new one. Your chats and documents stay as they are."}
      </Intro>
      {options?.recovery_key && (
        <Button variant="primary" autoFocus onClick={() => setUsingKey(true)}>
          Use my recovery key
        </Button>
      )}
      {options && !options.recovery_key && (
        <Banner tone="warning">This vault has no recovery key, so its passphrase is the only way in.</Banner>
      )}
      <Banner tone="error">{error}</Banner>
      <BackToUnlock onClick={onCancel} />
    </>
  );
}

function ResetForm({ path, onOpened, onCancel }: ForgotPassphraseProps) {
  const [recoveryKey, setRecoveryKey] = useState("");
  const passphrase = useNewPassphrase();
  const { busy, error, setError, run } = useAction();

  async function reset() {
    if (passphrase.differs) return setError(PASSPHRASES_DIFFER);
    onOpened(
      await core.vaultResetWithRecoveryKey({ path, recovery_key: recoveryKey, passphrase: passphrase.value }),
    );
  }

  return (
    <Form onSubmit={() => run(reset)} onChange={() => setError(undefined)}>
      <Intro title="Set a new passphrase">
        Type the recovery key you saved for this vault: 32 letters and numbers.
      </Intro>
      <TextField
        label="Recovery key"
        placeholder="XXXX-XXXX-XXXX-XXXX-XXXX-XXXX-XXXX-XXXX"
        autoFocus
        value={recoveryKey}
        onChange={setRecoveryKey}
      />
      {passphrase.fields}
      {!error && <p className="note">At least 12 characters. The old passphrase stops working.</p>}
      <Banner tone="error">{error}</Banner>
      <Button
        type="submit"
        variant="primary"
        busy={busy}
        disabled={!passphrase.filled || !recoveryKey.trim()}
      >
        {busy ? "Opening…" : "Set passphrase and unlock"}
      </Button>
      <BackToUnlock disabled={busy} onClick={onCancel} />
    </Form>
  );
}

function BackToUnlock(props: { disabled?: boolean; onClick(): void }) {
  return (
    <p className="gate-note note">
      <Button variant="link" {...props}>
        Back to unlock
      </Button>
    </p>
  );
}
