import { useEffect, useState } from "react";
import { core } from "../bridge/commands";
import { messageOf } from "../bridge/errors";
import type { Found } from "../bridge/records";

const PAUSE_MS = 250;

interface Search {
  /** The last that succeeded, with the query that gave them. */
  results?: { query: string; found: Found[] };
  searching?: boolean;
  error?: string;
}

/** Searches for the trimmed `query` once the typing pauses. Only the latest search's reply counts. */
export function useSearch(workspaceId: string, query: string): Search {
  const [search, setSearch] = useState<Search>({});

  useEffect(() => {
    if (!query) return setSearch({});
    let latest = true;
    setSearch((old) => ({ ...old, searching: true }));
    const pause = setTimeout(() => {
      core.documentFind({ workspace_id: workspaceId, query, limit: null }).then(
        (found) => latest && setSearch({ results: { query, found } }),
        (failure) => latest && setSearch(({ results }) => ({ results, error: messageOf(failure) })),
      );
    }, PAUSE_MS);
    return () => {
      latest = false;
      clearTimeout(pause);
    };
  }, [workspaceId, query]);

  return search;
}
