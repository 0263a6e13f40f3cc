import { useEffect, useState } from "react";
import { core } from "../../bridge/commands";
import { ignore } from "../../bridge/errors";
import type { NameFound } from "../../bridge/records";

const QUIET_MS = 400;
const NO_NAMES: NameFound[] = [];

/** The names in the draft, looked for once typing pauses and again whenever `dictionary` changes. */
export function useAnalysis(workspaceId: string | undefined, draft: string, dictionary: unknown) {
  const [found, setFound] = useState<{
    text: string;
    dictionary: unknown;
    identities: number;
    names: NameFound[];
  }>();
  const isBlank = draft.trim() === "";

  useEffect(() => {
    if (!workspaceId || isBlank) return;
    let isLatest = true;
    const timer = setTimeout(async () => {
      const reply = await core.chatDetect({ workspace_id: workspaceId, text: draft }).catch(ignore);
      if (reply && isLatest) setFound({ text: draft, dictionary, ...reply });
    }, QUIET_MS);
    return () => {
      isLatest = false;
      clearTimeout(timer);
    };
  }, [workspaceId, draft, isBlank, dictionary]);

  return {
    /** Undefined while it is unknown. */
    identityCount: found?.text === draft && found.dictionary === dictionary ? found.identities : undefined,
    /** Their offsets hold for as long as the user only adds to the draft. */
    names: found && draft.startsWith(found.text) ? found.names : NO_NAMES,
  };
}
