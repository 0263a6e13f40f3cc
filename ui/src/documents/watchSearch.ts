import { core } from "../bridge/commands";
import { ignore } from "../bridge/errors";
import type { SearchStatus } from "../bridge/records";

const WHILE_INDEXING_MS = 2000;
const FOLLOW_UP_MS = 8000;

/**
 * Reports the search status until the returned function is called: often while indexing runs, and
 * once more after it seems not to, because the service may only have been starting.
 */
export function watchSearch(
  workspaceId: string | undefined,
  report: (status: SearchStatus) => void,
): () => void {
  let timer: ReturnType<typeof setTimeout> | undefined;
  let watching = true;

  async function ask(isFollowUp: boolean) {
    const status = await core
      .searchStatus(workspaceId ? { workspace_id: workspaceId } : undefined)
      .catch(ignore);
    if (!status || !watching) return;
    report(status);
    if (status.indexing) timer = setTimeout(ask, WHILE_INDEXING_MS, false);
    else if (!isFollowUp) timer = setTimeout(ask, FOLLOW_UP_MS, true);
  }

  ask(false);
  return () => {
    watching = false;
    clearTimeout(timer);
  };
}
