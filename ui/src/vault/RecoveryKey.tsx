import { Copy, Download } from "lucide-react";
import { useState } from "react";
import { core } from "../bridge/commands";
import { useActivityPing } from "../frame/useActivityPing";
import { Banner, Button, Checkbox } from "../kit";
import { copyText } from "../lib/clipboard";
import { useAction } from "../lib/useAction";
import { Intro } from "./GateCard";

function recoveryKeyFile(key: string, vaultName: string | undefined): string {
  return [
    `Quelmor AI recovery key${vaultName ? ` for the vault "${vaultName}"` : ""}`,
    "",
    key,
    "",
    "With this key you can set a new passphrase if you forget yours, on any computer that has the vault's files.",
    "Keep it somewhere safe and apart from your computer. Anyone with it and a copy of the vault can open the vault.",
    "",
  ].join("\n");
}

interface RecoveryKeyProps {
  recoveryKey: string;
  vaultName?: string;
  doneLabel?: string;
  onDone(): void;
}

/** Shows a new recovery key, the only time it can be seen. */
export function RecoveryKey({ recoveryKey, vaultName, doneLabel = "Continue", onDone }: RecoveryKeyProps) {
  const [kept, setKept] = useState(false);
  const [status, setStatus] = useState<string>();
  const { error, setError, run } = useAction();

  async function copy() {
    setStatus(undefined);
    if (await copyText(recoveryKey)) setStatus("Copied. Paste it somewhere safe, like a password manager.");
    else setError("It could not be copied. Write it down instead.");
  }

  async function save() {
    setStatus(undefined);
    const text = recoveryKeyFile(recoveryKey, vaultName);
    const { path } = await core.textSaveAs({
      suggested_name: "Quelmor AI recovery key.txt",
      text,
      secret: true,
    });
    if (path) setStatus("Saved. Move the file off this computer, or print it and delete it.");
  }

  return (
    <>
      <Intro title="Save your recovery key">
        If you forget your passphrase, this key lets you set a new one, on any computer with the vault's
        files. It is shown only now, and nobody, not even Quelmor AI, can show it again.
      </Intro>
      <output className="recovery-key" aria-label="Recovery key">
        {recoveryKey.split(/(?<=-)/).map((group, position) => (
          // biome-ignore lint/suspicious/noArrayIndexKey: groups may repeat, and never move
          <span key={position}>
            {group}
            <wbr />
          </span>
        ))}
      </output>
      <div className="recovery-actions">
        <Button icon={Copy} onClick={() => run(copy)}>
          Copy
        </Button>
        <Button icon={Download} onClick={() => run(save)}>
          Save as a file
        </Button>
      </div>
      <Banner tone="status">{status}</Banner>
      <Banner tone="error">{error}</Banner>
      <Checkbox checked={kept} onChange={setKept}>
        I have kept it somewhere safe
      </Checkbox>
      <Button variant="primary" disabled={!kept} onClick={onDone}>
        {doneLabel}
      </Button>
      <p className="gate-note note">Anyone with this key and a copy of the vault can open it.</p>
    </>
  );
}

/** The same before the frame shows, where an idle lock would take the key from a user who is there. */
export function FirstRecoveryKey(props: RecoveryKeyProps) {
  useActivityPing();
  return <RecoveryKey {...props} />;
}

/** Offered once, on opening a vault that has no recovery key. */
export function RecoveryKeyOffer({ onDone }: { onDone(): void }) {
  const [recoveryKey, setRecoveryKey] = useState<string>();
  const { busy, error, run } = useAction();
  const make = async () => setRecoveryKey((await core.vaultRecoveryKeyNew({})).recovery_key);

  if (recoveryKey) return <FirstRecoveryKey recoveryKey={recoveryKey} onDone={onDone} />;
  return (
    <>
      <Intro title="Make a recovery key?">
        If you forget your passphrase, a recovery key lets you set a new one, on any computer with the vault's
        files.
      </Intro>
      <Banner tone="error">{error}</Banner>
      <Button variant="primary" autoFocus busy={busy} onClick={() => run(make)}>
        {busy ? "Making…" : "Make a recovery key"}
      </Button>
      <p className="gate-note note">
        <Button variant="link" disabled={busy} onClick={onDone}>
          Not now
        </Button>
        You can make one later in Settings.
      </p>
    </>
  );
}
