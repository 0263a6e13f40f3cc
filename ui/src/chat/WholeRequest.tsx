// The provider's view of a question: the whole request as the audit log recorded it, not only the
// question, since the instructions, the earlier turns and the passages went with it.

import { useEffect, useState } from "react";
import { core } from "../bridge/commands";
import type { AuditSummary } from "../bridge/records";
import { partsOfRequest, type RequestPart } from "../lib/request";
import { chipsOf, Lines } from "../message/MessageBody";
import type { KnownTokens } from "../message/resolve";

const HEADINGS: Record<RequestPart["speaker"], string> = {
  system: "Instructions to the model, sent with every message",
  user: "An earlier message",
  assistant: "An earlier answer",
};

interface WholeRequestProps {
  /** The entry of the answer that this question was sent for. */
  entry: AuditSummary;
  known: KnownTokens;
  /** Shown while the request is read, or when it cannot be. */
  children: React.ReactNode;
}

export function WholeRequest({ entry: { workspace_id, id }, known, children }: WholeRequestProps) {
  const parts = useRecordedParts(workspace_id, id);
  if (!parts) return children;
  return (
    <div className="whole-request" data-tw-request={id}>
      {parts.map(({ speaker, text, at }) =>
        at === parts.length - 1 ? (
          <section key={at} className="request-part">
            <h4>This message, as it was sent</h4>
            <Lines pieces={chipsOf(text, known)} />
          </section>
        ) : (
          <details key={at} className="request-part">
            <summary>{HEADINGS[speaker]}</summary>
            <Lines pieces={chipsOf(text, known)} />
          </details>
        ),
      )}
    </div>
  );
}

type Numbered = RequestPart & { at: number };

function useRecordedParts(workspaceId: string, id: number): Numbered[] | undefined {
  const [parts, setParts] = useState<Numbered[]>();
  useEffect(() => {
    let current = true;
    core.auditGet({ workspace_id: workspaceId, id }).then(
      ({ payload_sent }) =>
        current && setParts(partsOfRequest(payload_sent)?.map((part, at) => ({ ...part, at }))),
      () => current && setParts(undefined),
    );
    return () => {
      current = false;
    };
  }, [workspaceId, id]);
  return parts;
}
