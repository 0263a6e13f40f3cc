import { Download, ScrollText } from "lucide-react";
import { useCallback, useMemo, useRef, useState } from "react";
import { core } from "../bridge/commands";
import type { AuditEntry, AuditSummary, Verification } from "../bridge/records";
import { Banner, Button, Dock, EmptyState, Figures, Notices, Page, Tag, WindowedTable } from "../kit";
import { classes } from "../lib/classes";
import { counted, fileName } from "../lib/text";
import { useAction } from "../lib/useAction";
import { useReply } from "../lib/useReply";
import { type ExportChoice, ExportPanel } from "./ExportPanel";
import { FullEntry } from "./FullEntry";
import { statusOfEntry, timeOfEntry } from "./wording";
import "./audit.css";

const LEAD =
  "Every request that left this computer, recorded exactly as it was sent. Readable by a reviewer: a real name is in it only where one left unreplaced.";

const COLUMNS = [
  { title: "Time", width: 136 },
  { title: "Model" },
  { title: "Replaced", width: "17%" },
  { title: "Status", width: "31%" },
  { title: "", width: 88 },
];

export function AuditScreen({ workspaceId: workspace_id }: { workspaceId: string }) {
  const list = useReply(
    useCallback(() => core.auditList({ workspace_id, conversation_id: null }), [workspace_id]),
  );
  const chain = useReply(useCallback(() => core.auditVerify({ workspace_id }), [workspace_id]));
  const entries = useMemo(() => list.value?.entries.toReversed(), [list.value]);

  const [opened, setOpened] = useState<AuditEntry>();
  const wantedId = useRef<number>(undefined);
  const opening = useAction();
  async function open(id: number) {
    wantedId.current = id;
    const entry = await core.auditGet({ workspace_id, id });
    if (wantedId.current === id) setOpened(entry);
  }

  const [panelOpen, setPanelOpen] = useState(false);
  const [choice, setChoice] = useState<ExportChoice>({ format: "pdf", from: "", to: "" });
  const [status, setStatus] = useState<string>();
  const exporting = useAction();
  function openPanel() {
    setStatus(undefined);
    setPanelOpen(true);
  }
  async function exportLog() {
    opening.setError(undefined);
    const { format, from, to } = choice;
    const saved = await core.auditExport({ workspace_id, format, from: from || null, to: to || null });
    if (!saved.path) return;
    setStatus(`Saved ${counted(saved.entries, "entry", "entries")} to ${fileName(saved.path)}.`);
    setPanelOpen(false);
  }

  const exportButton = !panelOpen && (
    <Button icon={Download} onClick={openPanel}>
      Export…
    </Button>
  );
  return (
    <Page wide title="Audit log" lead={LEAD} actions={exportButton}>
      {panelOpen && (
        <ExportPanel
          choice={choice}
          busy={exporting.busy}
          onChange={setChoice}
          onExport={() => exporting.run(exportLog)}
          onCancel={() => setPanelOpen(false)}
        />
      )}
      <Notices>
        <Banner tone="warning">
          {chain.value?.ok === false &&
            `The hash chain does not verify from entry #${placeOf(chain.value.break_at, entries)}. Everything before it is intact; that entry or one after it has been changed.`}
        </Banner>
        <Banner tone="error">{opening.error ?? exporting.error ?? list.error ?? chain.error}</Banner>
        <Banner tone="status">{status}</Banner>
      </Notices>
      <Figures figures={figuresOf(entries ?? [], chain.value)} />
      {entries?.length === 0 && (
        <EmptyState icon={ScrollText}>Nothing has been sent from this workspace yet.</EmptyState>
      )}
      {!!entries?.length && (
        <WindowedTable
          className="audit-table"
          label="Audit log"
          columns={COLUMNS}
          items={entries}
          rowHeight={62}
        >
          {(entry) => (
            <EntryRow
              key={entry.id}
              entry={entry}
              opened={entry.id === opened?.id}
              onOpen={() => opening.run(() => open(entry.id))}
            />
          )}
        </WindowedTable>
      )}
      {opened && (
        <Dock>
          <FullEntry
            key={opened.id}
            entry={opened}
            place={placeOf(opened.id, entries)}
            onClose={() => setOpened(undefined)}
          />
        </Dock>
      )}
    </Page>
  );
}

/** Ids are shared by every workspace; a reader counts the entries of this one. */
function placeOf(id: number | undefined, entries: AuditSummary[] = []): number | undefined {
  return entries.find((entry) => entry.id === id)?.place ?? id;
}

function figuresOf(entries: AuditSummary[], chain: Verification | undefined) {
  const requests = entries.filter(({ status }) => status !== "policy");
  const verdict = chain?.ok ? "Intact" : <span className="warning">Broken</span>;
  return [
    { value: requests.length, label: "requests, this workspace" },
    { value: new Set(requests.map(({ region }) => region)).size, label: "regions used" },
    { value: requests.filter(({ status }) => status === "blocked").length, label: "blocked by policy" },
    { value: chain ? verdict : "…", label: "hash chain" },
  ];
}

function EntryRow({ entry, opened, onOpen }: { entry: AuditSummary; opened: boolean; onOpen(): void }) {
  const status = statusOfEntry(entry);
  return (
    <tr className={classes(opened && "audit-opened")}>
      <td className="audit-time">{timeOfEntry(entry.ts)}</td>
      {entry.status === "policy" ? (
        <td colSpan={2}>
          Workspace settings
          <p className="note">{entry.status_reason}</p>
        </td>
      ) : (
        <>
          <td>
            {entry.model}
            <p className="note">{entry.region.toUpperCase()}</p>
          </td>
          <td className="audit-replaced">
            {entry.replaced_total || <span className="note">0, nothing replaced</span>}
          </td>
        </>
      )}
      <td>
        <Tag tone={status.tone}>{status.text}</Tag>
      </td>
      <td>
        <Button variant="link" aria-label={`Show payload of entry ${entry.place}`} onClick={onOpen}>
          Payload
        </Button>
      </td>
    </tr>
  );
}
