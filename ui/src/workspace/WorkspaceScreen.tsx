import { useEffect, useState } from "react";
import { core } from "../bridge/commands";
import type { ProviderRecord, Workspace } from "../bridge/records";
import { Banner, Button, Dock, Page, Row, Rows, TextField } from "../kit";
import { useAction } from "../lib/useAction";
import { FolderRow, IdentityRows, PurposeRow } from "./BasicRows";
import { sameCategories } from "./categories";
import { type Draft, draftOf, isPersonal, policyOf } from "./draft";
import { PolicyRows } from "./PolicyRows";
import { useFolderChoice } from "./useFolderChoice";
import "./workspace.css";

/** The form's state, and the rows that both screens begin with. */
/** `onEdit` hears of each edit that the user makes. */
function useForm(workspace: Workspace | undefined, onEdit?: () => void) {
  const [draft, setDraft] = useState(() => draftOf(workspace));
  const action = useAction();
  // A refusal of what was saved goes once that is edited, and so does the word that it was saved.
  const edited = () => {
    action.setError(undefined);
    onEdit?.();
  };
  const change = (fields: Partial<Draft>) => {
    setDraft((old) => ({ ...old, ...fields }));
    edited();
  };
  const folder = useFolderChoice(workspace?.id);
  const changeFolder: typeof folder.change = (fields) => {
    folder.change(fields);
    edited();
  };
  const pickFolder = () =>
    action.run(async () => {
      if (await folder.pick()) onEdit?.();
    });
  const basics = (
    <Rows>
      <IdentityRows draft={draft} change={change} fixedName={isPersonal(workspace)} />
      <PurposeRow draft={draft} change={change} />
      <FolderRow choice={folder.choice} change={changeFolder} onPick={pickFolder} />
    </Rows>
  );
  return { draft, change, folder, action, basics, canSubmit: !!draft.name.trim() && !action.busy };
}

interface NewWorkspaceProps {
  /** After each step that the core has stored, even if a later one fails. */
  onStored(workspace: Workspace): void;
  onCreated(workspace: Workspace, withFolder: boolean): void;
  onCancel(): void;
}

export function NewWorkspaceScreen({ onStored, onCreated, onCancel }: NewWorkspaceProps) {
  const { draft, folder, action, basics, canSubmit } = useForm(undefined);
  // What an attempt that failed half way left behind. The next one carries on with it.
  const [begun, setBegun] = useState<Workspace>();

  async function stored(step: Promise<Workspace>) {
    const workspace = await step;
    setBegun(workspace);
    onStored(workspace);
    return workspace;
  }

  async function create() {
    const { name, colour, categories } = draft;
    let workspace = await stored(
      begun
        ? core.workspaceUpdate({ id: begun.id, name, colour, policy: null })
        : core.workspaceCreate({ name, colour, policy: null }),
    );
    if (!sameCategories(categories, workspace.policy.detection_categories)) {
      const policy = { ...workspace.policy, detection_categories: categories };
      workspace = await stored(core.workspaceUpdate({ id: workspace.id, name: null, colour: null, policy }));
    }
    const withFolder = folder.choice.path !== null;
    if (withFolder) await folder.store(workspace.id);
    onCreated(workspace, withFolder);
  }

  return (
    <Page
      title="New workspace"
      lead="One per client, case or project. Nothing in it is ever visible from another workspace."
      notices={<Banner tone="error">{action.error}</Banner>}
    >
      {basics}
      <Dock>
        <div className="cluster">
          <Button variant="primary" disabled={!canSubmit} onClick={() => action.run(create)}>
            Create workspace
          </Button>
          <Button onClick={onCancel}>Cancel</Button>
        </div>
      </Dock>
    </Page>
  );
}

interface WorkspaceScreenProps {
  workspace: Workspace;
  providers: ProviderRecord[];
  /** Opened to choose a folder: the folder's row is brought into view, its button into focus. */
  toFolder?: boolean;
  /** Also when storing the folder then fails. */
  onSaved(workspace: Workspace): void;
  onDeleted(id: string): void;
}

export function WorkspaceScreen({
  workspace,
  providers,
  toFolder,
  onSaved,
  onDeleted,
}: WorkspaceScreenProps) {
  const [status, setStatus] = useState<string>();
  const { draft, change, folder, action, basics, canSubmit } = useForm(workspace, () => setStatus(undefined));
  useEffect(() => {
    if (!toFolder) return;
    const row = document.querySelector<HTMLElement>(".workspace-folder");
    row?.scrollIntoView({ block: "center" });
    row?.querySelector<HTMLButtonElement>("button:last-of-type")?.focus({ preventScroll: true });
  }, [toFolder]);
  const { id } = workspace;

  async function save() {
    setStatus(undefined);
    const name = isPersonal(workspace) ? null : draft.name;
    const policy = policyOf(draft, workspace.policy, providers);
    onSaved(await core.workspaceUpdate({ id, name, colour: draft.colour, policy }));
    const readingFolder = await folder.store(id);
    setStatus(
      savedMessage(readingFolder, !sameCategories(draft.categories, workspace.policy.detection_categories)),
    );
  }

  async function remove(confirm_name: string) {
    await core.workspaceDelete({ id, confirm_name });
    onDeleted(id);
  }

  const notices = (
    <>
      <Banner tone="error">{action.error}</Banner>
      <Banner tone="status">{status}</Banner>
    </>
  );
  return (
    <Page
      title="Workspace settings"
      lead="One client, one workspace. Its chats, documents and dictionary never cross into another."
      notices={notices}
    >
      {basics}
      <PolicyRows draft={draft} change={change} providers={providers} stored={workspace.policy} />
      <p className="note">
        A change that loosens protection, such as turning local-only off, allowing another provider or sending
        a kind of value as written, is recorded in this workspace's audit log.
      </p>
      <Dock>
        <Button variant="primary" disabled={!canSubmit} onClick={() => action.run(save)}>
          Save
        </Button>
      </Dock>
      {!isPersonal(workspace) && (
        <Deletion
          name={workspace.name}
          busy={action.busy}
          onDelete={(typed) => action.run(() => remove(typed))}
        />
      )}
    </Page>
  );
}

function savedMessage(readingFolder: boolean, categoriesChanged: boolean): string {
  if (readingFolder) return "Saved. The folder is being read; see Documents for progress.";
  return categoriesChanged
    ? "Saved. Documents already here were read with the old settings; use Re-read all in Documents to apply the change to them."
    : "Saved.";
}

function Deletion({ name, busy, onDelete }: { name: string; busy: boolean; onDelete(typed: string): void }) {
  const [typed, setTyped] = useState("");
  const detail = (
    <>
      Removes its chats, documents, dictionary and audit log from this vault. This cannot be undone. Type{" "}
      <b>{name}</b> to confirm.
    </>
  );
  return (
    <Rows className="workspace-deletion">
      <Row label="Delete this workspace" detail={detail}>
        <div className="cluster">
          <TextField label="Type the workspace name to confirm" value={typed} onChange={setTyped} />
          <Button danger disabled={busy || typed.trim() !== name} onClick={() => onDelete(typed)}>
            Delete workspace
          </Button>
        </div>
      </Row>
    </Rows>
  );
}
