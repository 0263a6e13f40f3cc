import { useEffect, useState } from "react";
import type { SearchStatus, Workspace } from "../bridge/records";
import { watchSearch } from "../documents/watchSearch";
import { Row } from "../kit";
import { indexedLine, namesLine, searchLine } from "./wording";

/** What the detection service runs on this computer: its search by meaning, and how it finds names. */
export function SearchRow({ workspace }: { workspace: Workspace | undefined }) {
  const [status, setStatus] = useState<SearchStatus>();
  const workspaceId = workspace?.id;
  useEffect(() => watchSearch(workspaceId, setStatus), [workspaceId]);

  const detail = (
    <>
      <p>{searchLine(status)}</p>
      <p>{status && indexedLine(status, workspace?.name)}</p>
    </>
  );
  return (
    <>
      <Row label="Search by meaning" detail={detail} />
      <Row label="Finding names" detail={namesLine(status)} />
    </>
  );
}
