import { Copy } from "lucide-react";
import { type ClipboardEvent, useLayoutEffect, useMemo, useRef, useState } from "react";
import { Banner, Button, TextField } from "../kit";
import { copyFormatted } from "../lib/clipboard";
import { wordCount } from "../lib/text";
import { parseHtml, plainTextOf } from "./html";
import type { EditorDocument } from "./useEditorDocument";
import { SAVE_LABELS, type SaveFormat, useSave } from "./useSave";
import "./editor.css";

const TOOLS = [
  { label: "Bold", shows: <b>B</b>, command: "bold" },
  { label: "Italic", shows: <i>I</i>, command: "italic" },
  { label: "Bulleted list", shows: "• List", command: "insertUnorderedList" },
  { label: "Numbered list", shows: "1. List", command: "insertOrderedList" },
];

interface EditorScreenProps {
  held: EditorDocument;
  onChange(fields: Partial<EditorDocument>): void;
  onClose(): void;
}

function pastePlainText(event: ClipboardEvent) {
  event.preventDefault();
  document.execCommand("insertText", false, event.clipboardData.getData("text/plain"));
}

export function EditorScreen({ held: { title, html, dirty }, onChange, onClose }: EditorScreenProps) {
  const area = useRef<HTMLDivElement>(null);
  const [status, setStatus] = useState<string>();
  const [error, setError] = useState<string>();
  const text = useMemo(() => plainTextOf(parseHtml(html)), [html]);
  const formats: SaveFormat[] = html.includes("<table")
    ? ["docx", "xlsx", "pdf", "txt"]
    : ["docx", "pdf", "txt"];
  const { save, dialog } = useSave((message) => {
    onChange({ dirty: false });
    setStatus(message);
  }, setError);

  // Filled once: from then on the area holds the text, the caret and what can be undone.
  const [firstHtml] = useState(html);
  useLayoutEffect(() => area.current?.replaceChildren(parseHtml(firstHtml)), [firstHtml]);

  function edited(fields?: { title: string }) {
    setStatus(undefined);
    onChange({ html: area.current?.innerHTML ?? html, dirty: true, ...fields });
  }

  function apply(command: string) {
    area.current?.focus();
    document.execCommand(command);
    edited();
  }

  async function copy() {
    if (await copyFormatted(html, text)) setStatus("Copied. Paste it into an email or a message.");
    else setError("Copying is not available here. Select the text and copy it with ⌘C.");
  }

  return (
    <div className="editor stack">
      <div className="editor-head">
        <TextField label="Title" value={title} onChange={(title) => edited({ title })} />
        <Button onClick={onClose}>Close</Button>
      </div>
      <Banner tone="error">{error}</Banner>

      <div className="editor-sheet">
        <div className="editor-tools" role="toolbar" aria-label="Formatting">
          {TOOLS.map(({ label, shows, command }) => (
            <Button
              key={command}
              small
              variant="quiet"
              aria-label={label}
              data-tip={label}
              onMouseDown={(event) => event.preventDefault()}
              onClick={() => apply(command)}
            >
              {shows}
            </Button>
          ))}
          <span className="note cut" role="status">
            {status ?? `${wordCount(text)} words${dirty ? ", not saved" : ""}`}
          </span>
        </div>
        <div
          ref={area}
          className="editor-area md scroll"
          contentEditable
          role="textbox"
          tabIndex={0}
          aria-label="Text"
          aria-multiline
          spellCheck={false}
          onInput={() => edited()}
          onPaste={pastePlainText}
        />
      </div>

      <div className="cluster">
        <Button icon={Copy} onClick={copy}>
          Copy
        </Button>
        {formats.map((format) => (
          <Button
            key={format}
            variant={format === "docx" ? "primary" : "secondary"}
            onClick={() => {
              setError(undefined);
              save(format, title, html);
            }}
          >
            {SAVE_LABELS[format]}
          </Button>
        ))}
      </div>
      <p className="note">
        This text has the real names in it. It stays on this computer: nothing here is sent to the model. Copy
        keeps the formatting for email. Word and PDF keep headings, lists and tables; Excel takes the tables,
        one sheet each; a text file is plain. Nothing saved is kept in the vault.
      </p>
      {dialog}
    </div>
  );
}
