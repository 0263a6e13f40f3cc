import { Fragment, useEffect, useRef, useState } from "react";
import { statusOfEntry } from "../audit/wording";
import { core } from "../bridge/commands";
import { ignore } from "../bridge/errors";
import type { AuditEntry, AuditSummary, ProviderRecord } from "../bridge/records";
import { identities, passagesFrom } from "./wording";

function joined(...parts: (string | false | undefined)[]): string {
  return parts.filter(Boolean).join(", ");
}

/** What the audit log holds about an answer's request, whichever provider is selected now. */
export function AuditDetails({ entry, providers }: { entry?: AuditSummary; providers: ProviderRecord[] }) {
  return entry ? (
    <Recorded entry={entry} providers={providers} />
  ) : (
    <p className="note">Nothing recorded for this answer</p>
  );
}

function Recorded({ entry, providers }: { entry: AuditSummary; providers: ProviderRecord[] }) {
  const [line, recipient] = useRecipient(entry);
  const provider = providers.find(({ id }) => id === recipient?.provider_id);
  const name = provider?.name ?? (recipient ? "a provider since removed" : "a provider");
  const region = entry.region.toUpperCase();
  const retention = provider?.zero_retention ? "zero retention" : "retention as stated";
  const replaced = identities(entry.replaced_total);
  const passages = entry.excerpts > 0 && passagesFrom(entry.excerpts, entry.documents || 1);

  const facts = {
    Provider: joined(name, region, retention, recipient?.terms),
    Model: entry.model,
    Documents: passages,
    Replaced: entry.tokens.length > 0 ? `${replaced}: ${joined(...entry.tokens)}` : "nothing to replace",
    Status: statusOfEntry(entry).text,
    "Audit entry": `#${entry.place}`,
  };
  return (
    <details ref={line} className="audit-details">
      <summary>{joined(`${replaced} replaced`, passages, `sent to ${name} in ${region}`)}</summary>
      <dl>
        {Object.entries(facts).map(
          ([term, fact]) =>
            fact && (
              <Fragment key={term}>
                <dt>{term}</dt>
                <dd>{fact}</dd>
              </Fragment>
            ),
        )}
      </dl>
    </details>
  );
}

/** Only the full entry names its provider, and it carries the whole payload: read it once it is in view. */
function useRecipient({ workspace_id, id }: AuditSummary) {
  const line = useRef<HTMLDetailsElement>(null);
  const [recipient, setRecipient] = useState<Pick<AuditEntry, "provider_id" | "terms">>();
  useEffect(() => {
    const observer = new IntersectionObserver((sightings) => {
      if (!sightings.some(({ isIntersecting }) => isIntersecting)) return;
      observer.disconnect();
      core
        .auditGet({ workspace_id, id })
        .then(({ provider_id, terms }) => setRecipient({ provider_id, terms }), ignore);
    });
    if (line.current) observer.observe(line.current);
    return () => observer.disconnect();
  }, [workspace_id, id]);
  return [line, recipient] as const;
}
