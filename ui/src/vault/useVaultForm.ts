import { useEffect, useState } from "react";
import { core } from "../bridge/commands";
import { ignore, messageOf } from "../bridge/errors";
import type { KnownVault } from "../bridge/records";
import { useAction } from "../lib/useAction";
import { cleanedName, newVaultPath, parentFolder } from "./paths";

export type VaultForm = ReturnType<typeof useVaultForm>;

const firstFound = (vaults: KnownVault[]) => vaults.find(({ found }) => found);

/**
 * What the user has chosen and typed in the vault picker. `gatePath` is the vault to offer first;
 * `firstRun` starts in making one, as there is none to open.
 */
export function useVaultForm(gatePath: string, firstRun = false) {
  const [creating, setCreating] = useState(firstRun);
  const [passphrase, setPassphrase] = useState("");
  const action = useAction();
  const clearError = () => action.setError(undefined);
  const showFailure = (failure: unknown) => action.setError(messageOf(failure));

  const [path, setPath] = useState(gatePath);
  const [known, setKnown] = useState<KnownVault[]>([]);
  const [listSetAside, setListSetAside] = useState(false);
  const chosen = known.find((vault) => vault.path === path);

  const [typedName, setTypedName] = useState("");
  const [folder, setFolder] = useState(parentFolder(gatePath));
  const [choosingFolder, setChoosingFolder] = useState(false);
  const name = cleanedName(typedName);

  useEffect(() => {
    core.vaultList().then(({ vaults }) => {
      setKnown(vaults);
      setPath((old) => (old === gatePath ? (firstFound(vaults)?.path ?? old) : old));
    }, ignore);
  }, [gatePath]);

  return {
    action,
    creating,
    switchMode() {
      setCreating(!creating);
      setListSetAside(false);
      clearError();
    },
    passphrase,
    setPassphrase,

    /** The vault to open. */
    path,
    known,
    /** The chosen vault while the list shows; undefined while the location field does. */
    listed: !creating && !listSetAside && firstFound(known) ? chosen : undefined,
    choose(next: string) {
      setPath(next);
      clearError();
    },
    /** A typed path that happens to be a known vault's must not bring the list back mid-word. */
    typePath(next: string) {
      setPath(next);
      setListSetAside(true);
    },
    setListAside() {
      setListSetAside(true);
      clearError();
    },
    forget(gone: KnownVault) {
      core.vaultForget({ path: gone.path }).then(({ vaults }) => {
        setKnown(vaults);
        setPath((old) => (old === gone.path ? (firstFound(vaults)?.path ?? old) : old));
      }, showFailure);
    },

    /** The vault to create. */
    typedName,
    name,
    folder,
    newPath: newVaultPath(folder, name || "name"),
    typeName(next: string) {
      setTypedName(next);
      clearError();
    },

    choosingFolder,
    async chooseFolder() {
      clearError();
      setChoosingFolder(true);
      const picked = await (creating ? core.vaultPickNew() : core.vaultPickExisting()).catch(showFailure);
      if (picked?.path) (creating ? setFolder : setPath)(picked.path);
      setChoosingFolder(false);
    },
  };
}
