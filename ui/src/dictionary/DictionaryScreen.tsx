import { BookA, SearchX } from "lucide-react";
import { useCallback, useMemo, useState } from "react";
import { core } from "../bridge/commands";
import type { EntityView } from "../bridge/records";
import {
  Banner,
  Button,
  Card,
  ConfirmDialog,
  EmptyState,
  Figures,
  Notices,
  Page,
  WindowedTable,
} from "../kit";
import { typeLabel } from "../lib/placeholders";
import { counted } from "../lib/text";
import { useReply } from "../lib/useReply";
import { EditedRow } from "./EditedRow";
import { EntryRow } from "./EntryRow";
import { startEdit } from "./entries";
import { type Filter, Filters } from "./Filters";
import { matches, searchTerms } from "./search";
import { useDictionary } from "./useDictionary";
import "./dictionary.css";

const LEAD =
  "Every identity in this workspace and the token that stands in for it. Tokens never change once assigned, so a model sees the same person the same way in every conversation.";

const COLUMNS = [
  { title: "Real value" },
  { title: "Token", width: 120 },
  { title: "Type", width: 104 },
  { title: "Used in", width: "13%" },
  { title: "", width: 104 },
];

const NO_FILTER: Filter = { search: "" };

/** The entries listed; the retired ones are named apart, since the figure of identities leaves them out. */
export function countLine(entries: EntityView[]): string {
  const retired = entries.filter((entry) => entry.retired_at).length;
  const all = counted(entries.length, "entry", "entries");
  return retired > 0
    ? `${all}: ${counted(entries.length - retired, "identity", "identities")} and ${retired} retired`
    : all;
}

export function DictionaryScreen({ workspaceId, onChanged }: { workspaceId: string; onChanged(): void }) {
  const dictionary = useDictionary(workspaceId, onChanged);
  const { entries, edit } = dictionary;
  const [filter, setFilter] = useState(NO_FILTER);
  const [confirming, setConfirming] = useState(false);
  const [deleting, setDeleting] = useState<EntityView>();

  const terms = useMemo(() => searchTerms(filter.search), [filter.search]);
  const shown = useMemo(
    () =>
      entries?.filter((entry) => (!filter.type || entry.type === filter.type) && matches(entry, terms)) ?? [],
    [entries, filter.type, terms],
  );
  const total = entries?.length ?? 0;
  const passedClear = usePassedClear(workspaceId);
  const figures = [
    { value: entries?.filter((entry) => !entry.retired_at).length ?? "…", label: "identities" },
    { value: passedClear ?? "…", label: "sent as written, as you chose" },
    { value: "Scoped", label: "this workspace only" },
  ];

  function askToDeleteAll() {
    dictionary.clearStatus();
    setConfirming(true);
  }

  return (
    <Page wide title="Dictionary" lead={LEAD}>
      <Figures figures={figures} />
      <Notices>
        <Banner tone="error">{dictionary.error}</Banner>
        <Banner tone="status">{dictionary.status}</Banner>
      </Notices>
      {!entries && !dictionary.error && <p className="muted">Loading the dictionary…</p>}
      {entries?.length === 0 && (
        <EmptyState icon={BookA}>
          Nothing yet. An identity is added the first time it appears in a prompt.
        </EmptyState>
      )}
      {entries && total > 0 && (
        <Filters entries={entries} filter={filter} onChange={setFilter}>
          <span className="note">
            {terms.length > 0 || filter.type ? `Showing ${shown.length} of ${total}` : countLine(entries)}
          </span>
          <Button variant="quiet" danger onClick={askToDeleteAll}>
            Delete all…
          </Button>
        </Filters>
      )}
      {confirming && (
        <DeleteAll
          count={total}
          busy={dictionary.busy}
          onConfirm={() => dictionary.removeAll(() => setConfirming(false))}
          onCancel={() => setConfirming(false)}
        />
      )}
      {deleting && (
        <ConfirmDialog
          title={`Delete “${deleting.canonical_value}”?`}
          confirmLabel="Delete entry"
          busy={dictionary.busy}
          error={dictionary.error}
          onConfirm={() => dictionary.remove(deleting, () => setDeleting(undefined))}
          onCancel={() => setDeleting(undefined)}
        >
          Its placeholder [{deleting.token}] is retired for good, and cannot be brought back. Detection may
          find the name again and give it a new placeholder, but if only this entry was catching it, it will
          no longer be replaced.
        </ConfirmDialog>
      )}
      {total > 0 && shown.length === 0 && <NoMatch filter={filter} onClear={() => setFilter(NO_FILTER)} />}
      {shown.length > 0 && (
        <WindowedTable
          className="dictionary-table"
          label="Dictionary"
          columns={COLUMNS}
          items={shown}
          rowHeight={52}
          pinned={edit && shown.find(({ id }) => id === edit.entry.id)}
        >
          {(entry) =>
            entry.id === edit?.entry.id ? (
              <EditedRow
                key={entry.id}
                edit={edit}
                onChange={dictionary.setEdit}
                onSave={() => dictionary.save(edit)}
              />
            ) : (
              <EntryRow
                key={entry.id}
                entry={entry}
                terms={terms}
                onEdit={() => dictionary.setEdit(startEdit(entry))}
                onDelete={() => setDeleting(entry)}
                onSplit={(name) => dictionary.split(entry, name)}
              />
            )
          }
        </WindowedTable>
      )}
      <p className="note">
        Deleting an entry retires its token: the number is never handed out again, so a token that has already
        been sent cannot come to mean someone else.
      </p>
    </Page>
  );
}

/** The never-replace terms that the workspace's requests carried; a name that detection missed is not known. */
function usePassedClear(workspace_id: string): number | undefined {
  const log = useReply(
    useCallback(() => core.auditList({ workspace_id, conversation_id: null }), [workspace_id]),
  );
  return log.value && new Set(log.value.entries.flatMap((entry) => entry.passed_clear ?? [])).size;
}

function NoMatch({ filter, onClear }: { filter: Filter; onClear(): void }) {
  const search = filter.search.trim();
  return (
    <EmptyState icon={SearchX} action={<Button onClick={onClear}>Show every entry</Button>}>
      No entry matches{search && ` “${search}”`}
      {filter.type && ` among ${typeLabel(filter.type).toLowerCase()} entries`}.
    </EmptyState>
  );
}

interface DeleteAllProps {
  count: number;
  busy: boolean;
  onConfirm(): void;
  onCancel(): void;
}

function DeleteAll({ count, busy, onConfirm, onCancel }: DeleteAllProps) {
  return (
    <Card tone="warning" role="dialog" aria-label="Delete the whole dictionary?">
      <p>
        <b>Delete all {count} entries in this workspace?</b> Their real values are erased from the vault.
        Chats that used them will show placeholders like [PERSON_1] where the names were. Names are found
        again the next time they appear, with new numbers, but anything only the dictionary was catching (a
        spelling you added, a name detection misses) will no longer be replaced.
      </p>
      <div className="cluster">
        <Button small variant="primary" danger busy={busy} onClick={onConfirm}>
          Delete all
        </Button>
        <Button small autoFocus onClick={onCancel}>
          Keep them
        </Button>
      </div>
    </Card>
  );
}
