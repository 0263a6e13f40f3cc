// Revising a document of either kind: from a selection to a question, a suggestion, a decision and a
// saved copy. What a place in the document is, is the kind's own business.

import { type KeyboardEvent, type UIEvent, useRef, useState } from "react";
import type { RedlineOpened, Suggestion, TrackedChange } from "../bridge/records";
import { useAction } from "../lib/useAction";

/** Scrolled further than this, the ask box no longer stands by its text. */
const SCROLL_SLACK = 60;

export interface RedlineProps {
  document: { workspace_id: string; document_id: string };
  opened: RedlineOpened;
  model: { provider_id: string; model: string };
  providerName: string;
  onClose(): void;
}

export interface Change<Place> {
  id: number;
  place: Place;
  state: "asking" | "pending" | "kept";
  /** The suggested wording; empty while asking. */
  text: string;
  /** Placeholders in it that stand for no name. */
  unknown: string[];
  /** What a saved copy tracks of it, word by word, when the kind says. */
  tracked?: TrackedChange[];
}

export interface Decisions {
  keep(change: { id: number }): void;
  drop(change: { id: number }): void;
}

interface Kind<Place> {
  /** The place that is selected, or a note that says why it is none. */
  placeOf(selected: Range): Place | string | undefined;
  overlap(a: Place, b: Place): boolean;
  suggest(place: Place, instruction: string): Promise<Suggestion>;
}

/** A selection for which the change is still being described. */
interface Asking<Place> {
  id: number;
  place: Place;
  passage: Range;
  near: DOMRect;
  scrollTop: number;
}

export type Revision<Place extends object> = ReturnType<typeof useRevision<Place>>;

export function useRevision<Place extends object>({ placeOf, overlap, suggest }: Kind<Place>) {
  const [changes, setChanges] = useState<Change<Place>[]>([]);
  const [asking, setAsking] = useState<Asking<Place>>();
  const [note, setNote] = useState<string>();
  // Saved only for as long as the changes are these very ones.
  const [saved, setSaved] = useState<{ changes: Change<Place>[]; message: string }>();
  const suggesting = useAction();
  const saving = useAction();
  const lastId = useRef(0);

  const update = (id: number, fields: Partial<Change<Place>>) =>
    setChanges((all) => all.map((each) => (each.id === id ? { ...each, ...fields } : each)));
  const decisions: Decisions = {
    keep: ({ id }) => update(id, { state: "kept" }),
    drop: ({ id }) => setChanges((all) => all.filter((each) => each.id !== id)),
  };

  function takeSelection({ currentTarget: area }: UIEvent<HTMLElement>) {
    setNote(undefined);
    const selection = getSelection();
    if (!selection || selection.isCollapsed) return;
    const selected = selection.getRangeAt(0);
    const place = placeOf(selected);
    if (typeof place !== "object") return setNote(place);
    if (changes.some((change) => overlap(change.place, place))) {
      return setNote("That overlaps a change already made. Drop it first to change that text again.");
    }
    setAsking({
      id: ++lastId.current,
      place,
      passage: selected.cloneRange(),
      near: selected.getBoundingClientRect(),
      scrollTop: area.scrollTop,
    });
  }

  function ask(instruction: string) {
    if (!asking) return;
    const { id, place } = asking;
    setChanges((all) => [...all, { id, place, state: "asking", text: "", unknown: [] }]);
    setAsking(undefined);
    getSelection()?.removeAllRanges();
    suggesting.run(async () => {
      try {
        const { refusal, text_real, unknown_tokens, changes: tracked } = await suggest(place, instruction);
        if (refusal === undefined)
          return update(id, { state: "pending", text: text_real, unknown: unknown_tokens, tracked });
        decisions.drop({ id });
        setNote(`Not changed: ${refusal}`);
      } catch (failure) {
        decisions.drop({ id });
        throw failure;
      }
    });
  }

  const kept = changes.filter(({ state }) => state === "kept");
  return {
    changes,
    kept,
    decisions,
    note,
    error: saving.error ?? suggesting.error,
    askBox: asking && { ...asking, onAsk: ask, onCancel: () => setAsking(undefined) },
    /** For the element in which the document scrolls. */
    areaListeners: {
      onMouseUp: takeSelection,
      onKeyUp: (event: KeyboardEvent<HTMLElement>) => event.shiftKey && takeSelection(event),
      onScroll: ({ currentTarget: area }: UIEvent<HTMLElement>) =>
        asking && Math.abs(area.scrollTop - asking.scrollTop) > SCROLL_SLACK && setAsking(undefined),
    },
    saving: saving.busy,
    savedMessage: saved?.changes === changes ? saved.message : undefined,
    /** `write` gives the message to show, or nothing when the user cancelled. */
    save: (write: () => Promise<string | undefined>) =>
      saving.run(async () => {
        const message = await write();
        if (message) setSaved({ changes, message });
      }),
  };
}
