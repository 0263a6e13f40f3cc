import { type RefObject, useEffect, useRef, useState } from "react";
import { core } from "../bridge/commands";
import { ignore } from "../bridge/errors";
import type { ProviderRecord, Workspace } from "../bridge/records";
import { useReply } from "../lib/useReply";
import { applyAppearance } from "./appearance";

interface Lists {
  workspaces: Workspace[];
  providers: ProviderRecord[];
  /** Where the user was when the vault was last open. */
  lastWorkspaceId?: string;
}

const NO_LISTS: Lists = { workspaces: [], providers: [] };

async function readLists(): Promise<Lists> {
  const settings = core.settingsGet();
  const [workspaces, providers] = await Promise.all([core.workspaceList(), core.providerList()]);
  const lastWorkspaceId = await settings.then(
    (read) => {
      applyAppearance(read);
      return read.last_workspace_id;
    },
    () => undefined,
  );
  return { workspaces, providers, lastWorkspaceId };
}

/** The vault's workspaces and providers, and which workspace is current. */
export function useLists(lastWorkspaceId: RefObject<string>) {
  const { value, error, reload, update } = useReply(readLists);
  const { workspaces, providers } = value ?? NO_LISTS;
  const [chosenId, setChosenId] = useState(lastWorkspaceId.current);
  const workspace =
    workspaces.find(({ id }) => id === chosenId) ??
    workspaces.find(({ id }) => id === value?.lastWorkspaceId) ??
    workspaces[0];
  const stored = useRef(value?.lastWorkspaceId);
  stored.current ??= value?.lastWorkspaceId;

  useEffect(() => {
    if (!workspace) return;
    lastWorkspaceId.current = workspace.id;
    // So that the next opening of the vault, after a restart too, starts where the user was.
    if (stored.current === workspace.id) return;
    stored.current = workspace.id;
    core.settingsSet({ last_workspace_id: workspace.id }).catch(ignore);
  }, [workspace, lastWorkspaceId]);

  function changeWorkspaces(change: (old: Workspace[]) => Workspace[]) {
    update((old = NO_LISTS) => ({ ...old, workspaces: change(old.workspaces) }));
  }

  return {
    /** False until the first read has answered or failed. */
    settled: value !== undefined || error !== undefined,
    error,
    /** Reads both lists again, as after a change of a provider or of a workspace's policy. */
    reload,
    workspaces,
    providers,
    /** The current one. */
    workspace,
    chooseWorkspace: setChosenId,
    /** Adds a new workspace, or replaces the record of a known one. */
    putWorkspace: (saved: Workspace) =>
      changeWorkspaces((old) =>
        old.some(({ id }) => id === saved.id)
          ? old.map((one) => (one.id === saved.id ? saved : one))
          : [...old, saved],
      ),
    dropWorkspace: (deletedId: string) => changeWorkspaces((old) => old.filter(({ id }) => id !== deletedId)),
    putFirstProvider: (provider: ProviderRecord) =>
      update((old = NO_LISTS) => ({ ...old, providers: [provider] })),
  };
}
