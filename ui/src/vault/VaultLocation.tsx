// The three ways the picker names a vault: from the list, by its location, or by a new name.

import type { KnownVault } from "../bridge/records";
import { Button, Select, TextField } from "../kit";
import { MAX_NAME_LENGTH } from "./paths";
import type { VaultForm } from "./useVaultForm";

export function VaultLocation({ form }: { form: VaultForm }) {
  if (form.creating) return <NewVault form={form} />;
  return form.listed ? <KnownVaults form={form} chosen={form.listed} /> : <LocationField form={form} />;
}

function KnownVaults({ form, chosen }: { form: VaultForm; chosen: KnownVault }) {
  const choices = form.known.map(({ path, name, found }) => ({
    value: path,
    label: found ? name : `${name} (not found)`,
  }));
  return (
    <div className="vault-location stack">
      <Select label="Your vaults" choices={choices} value={chosen.path} onChange={form.choose} />
      <div className="vault-path note">
        <span className="cut" data-tip={chosen.path}>
          {chosen.path}
        </span>
        {!chosen.found && (
          <>
            <span className="warning">Not found</span>
            <Button
              variant="link"
              aria-label={`Remove ${chosen.name} from the list`}
              onClick={() => form.forget(chosen)}
            >
              Remove
            </Button>
          </>
        )}
        <Button variant="link" onClick={form.setListAside}>
          Open another vault
        </Button>
      </div>
    </div>
  );
}

function LocationField({ form }: { form: VaultForm }) {
  return (
    <div className="vault-field">
      <span className="muted">Vault</span>
      <TextField label="Vault location" value={form.path} onChange={form.typePath} />
      <ChangeFolder form={form} variant="secondary" />
    </div>
  );
}

function NewVault({ form }: { form: VaultForm }) {
  return (
    <div className="vault-location stack">
      <TextField
        label="Vault name"
        placeholder="Name, for example Client work"
        autoFocus
        maxLength={MAX_NAME_LENGTH}
        value={form.typedName}
        onChange={form.typeName}
      />
      <div className="vault-path note">
        <span className="cut" data-tip={form.newPath}>
          {form.name ? `Saved as ${form.newPath}` : `Kept in ${form.folder}`}
        </span>
        <ChangeFolder form={form} variant="link" />
      </div>
    </div>
  );
}

function ChangeFolder({ form, variant }: { form: VaultForm; variant: "secondary" | "link" }) {
  return (
    <Button variant={variant} disabled={form.choosingFolder} onClick={form.chooseFolder}>
      {form.choosingFolder ? "Choosing…" : "Change"}
    </Button>
  );
}
