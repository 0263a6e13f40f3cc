import { useMemo, useState } from "react";
import type { ConversationSummary } from "../bridge/records";
import { ConfirmDialog, openContextMenu } from "../kit";
import { useAction } from "../lib/useAction";
import { groupByDate } from "./dateGroups";
import { SideButton } from "./SideButton";

interface HistoryProps {
  conversations: ConversationSummary[];
  currentId: string | undefined;
  onOpen(conversation: ConversationSummary): void;
  onDelete(id: string): Promise<void>;
}

export function History({ conversations, currentId, onOpen, onDelete }: HistoryProps) {
  const groups = useMemo(() => groupByDate(conversations, new Date()), [conversations]);
  const [deleting, setDeleting] = useState<ConversationSummary>();

  return (
    <div className="side-history scroll">
      {groups.map(([label, members]) => (
        <section key={label}>
          <h2>{label}</h2>
          {members.map((conversation) => (
            <SideButton
              key={conversation.id}
              label={conversation.title}
              current={conversation.id === currentId}
              onClick={() => onOpen(conversation)}
              onContextMenu={(event) => {
                const remove = {
                  label: "Delete chat…",
                  danger: true,
                  onSelect: () => setDeleting(conversation),
                };
                openContextMenu(event, [remove], conversation.title);
              }}
            />
          ))}
        </section>
      ))}
      {deleting && (
        <DeleteChat
          title={deleting.title}
          remove={() => onDelete(deleting.id)}
          close={() => setDeleting(undefined)}
        />
      )}
    </div>
  );
}

function DeleteChat({ title, remove, close }: { title: string; remove(): Promise<void>; close(): void }) {
  const { busy, error, run } = useAction();
  return (
    <ConfirmDialog
      title={`Delete “${title}”?`}
      confirmLabel="Delete chat"
      busy={busy}
      error={error}
      onConfirm={() => run(() => remove().then(close))}
      onCancel={close}
    >
      Its messages are removed from this vault and cannot be brought back. What was sent stays in the audit
      log, as the record of what left this computer.
    </ConfirmDialog>
  );
}
