import { useEffect, useState } from "react";
import { core } from "../bridge/commands";
import { messageOf } from "../bridge/errors";
import { loadLibrary, type OpenPdf, openPdf } from "./library";

/** A stored PDF, open for as long as the component shows it. Both fields are undefined while it opens. */
export function usePdf(workspaceId: string, documentId: string) {
  const [state, setState] = useState<{ pdf?: OpenPdf; error?: string }>({});

  useEffect(() => {
    const showing = new AbortController();
    const { signal } = showing;
    Promise.all([core.documentOriginal({ workspace_id: workspaceId, id: documentId }), loadLibrary()])
      .then(([bytes]) => openPdf(bytes, signal))
      .then(
        (pdf) => signal.aborted || setState({ pdf }),
        (failure) => signal.aborted || setState({ error: messageOf(failure) }),
      );
    return () => {
      showing.abort();
      setState({});
    };
  }, [workspaceId, documentId]);

  return state;
}
