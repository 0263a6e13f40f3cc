import { Library, Plus, X } from "lucide-react";
import { type RefObject, useLayoutEffect, useRef, useState } from "react";
import { createPortal } from "react-dom";
import type { StoredDocument } from "../../bridge/records";
import { Button, IconButton, TextField, WindowedList } from "../../kit";
import { useFocusReturn } from "../../lib/focus";
import { counted } from "../../lib/text";
import { useDismiss } from "../../lib/useDismiss";
import type { Attachments } from "../flow/Attachments";
import type { Attachment } from "../flow/state";
import { placeAcross, placeUpright } from "./placement";
import { ChosenRow, OtherRow } from "./Rows";
import "./picker.css";

const TITLE = "Documents for this message";
const ROW_HEIGHT = 52;

interface DocumentsPickerProps {
  documents: StoredDocument[];
  attachments: Attachment[];
  actions: Attachments;
  composer: RefObject<HTMLElement | null>;
  opener: RefObject<HTMLElement | null>;
  onClose(): void;
}

function matches({ name, source_path = "" }: StoredDocument, words: string[]): boolean {
  const text = `${name} ${source_path}`.toLowerCase();
  return words.every((word) => text.includes(word));
}

export function DocumentsPicker({
  documents,
  attachments,
  actions,
  composer,
  opener,
  onClose,
}: DocumentsPickerProps) {
  const picker = useRef<HTMLDivElement>(null);
  const [search, setSearch] = useState("");
  useFocusReturn();
  useDismiss(picker, onClose, opener);
  usePlacement(picker, composer);

  const words = search.toLowerCase().split(/\s+/);
  const attachedIds = new Set(attachments.map(({ documentId }) => documentId));
  const others = documents.filter((one) => !attachedIds.has(one.id) && matches(one, words));
  const anyAttached = attachments.length > 0;

  function chooseFirstMatch() {
    if (!others[0]) return;
    actions.add(others[0]);
    setSearch("");
  }

  function addFile() {
    onClose();
    actions.addFile();
  }

  return createPortal(
    <div ref={picker} className="picker" role="dialog" aria-label={TITLE}>
      <header>
        <b>{TITLE}</b>
        <IconButton small icon={X} label="Close" onClick={onClose} />
        {documents.length > 0 && (
          <TextField
            label="Search documents"
            placeholder={`Search ${counted(documents.length, "document")}…`}
            value={search}
            onChange={setSearch}
            onKeyDown={(event) => event.key === "Enter" && chooseFirstMatch()}
          />
        )}
      </header>

      <div className="picker-list scroll">
        {documents.length === 0 && !anyAttached && (
          <p className="note">
            No documents yet. Add a file, or choose a documents folder for this workspace.
          </p>
        )}
        {documents.length > 0 && (
          <button
            type="button"
            className="picker-row picker-all"
            aria-pressed={!anyAttached}
            onClick={() => actions.clear()}
          >
            <Library />
            <span>
              <b>All documents</b>
              <span className="note">
                The passages that best match your question, from all {documents.length} in this workspace
              </span>
            </span>
          </button>
        )}
        {anyAttached && <h4>Chosen for this message</h4>}
        {attachments.map((attachment) => (
          <ChosenRow
            key={attachment.key}
            attachment={attachment}
            document={documents.find(({ id }) => id === attachment.documentId)}
            actions={actions}
          />
        ))}
        {anyAttached && others.length > 0 && <h4>Other documents</h4>}
        <WindowedList items={others} rowHeight={ROW_HEIGHT}>
          {(other) => <OtherRow key={other.id} document={other} onChoose={() => actions.add(other)} />}
        </WindowedList>
        {search.trim() && others.length === 0 && (
          <p className="note">No other document matches “{search.trim()}”.</p>
        )}
      </div>

      <footer>
        <Button small icon={Plus} onClick={addFile}>
          Add a new file…
        </Button>
        <Button small variant="primary" onClick={onClose}>
          Done
        </Button>
      </footer>
    </div>,
    document.body,
  );
}

/** Places the picker beside the composer before it is first painted, and again when the window changes. */
function usePlacement(picker: RefObject<HTMLElement | null>, composer: RefObject<HTMLElement | null>): void {
  useLayoutEffect(() => {
    const box = picker.current;
    const anchor = composer.current;
    const chat = anchor?.closest(".chat");
    if (!box || !anchor || !chat) return;
    const setPixels = (lengths: object) => {
      for (const [name, length] of Object.entries(lengths))
        Object.assign(box.style, { [name]: `${length}px` });
    };
    const place = () => {
      box.removeAttribute("style");
      setPixels(placeAcross(chat.getBoundingClientRect()));
      setPixels(placeUpright(box.offsetHeight, anchor.getBoundingClientRect(), window.innerHeight));
    };
    place();
    box.querySelector<HTMLElement>(".field")?.focus({ preventScroll: true });
    window.addEventListener("resize", place);
    return () => window.removeEventListener("resize", place);
  }, [picker, composer]);
}
