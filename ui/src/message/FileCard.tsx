import { FileSpreadsheet, FileText } from "lucide-react";
import type { ReactNode } from "react";
import type { DocumentRef } from "../bridge/records";
import { SaveButtons } from "../editor/SaveButtons";
import { type FileBlock, hasTable } from "./fileBlocks";

interface FileCardProps {
  shown: FileBlock;
  /** The same block with the real names. Undefined while the answer streams. */
  real: FileBlock | undefined;
  providerView: boolean;
  /** The documents that the file may cite. */
  cited?: DocumentRef[];
  children: ReactNode;
}

export function FileCard({ shown, real, providerView, cited, children }: FileCardProps) {
  const saved = real ?? shown;
  const { title } = providerView ? shown : saved;
  const isWorkbook = shown.format === "xlsx" && hasTable(saved.body);
  const isReady = shown.done && real !== undefined;
  const kind = isWorkbook ? "Excel workbook" : "Word document";
  return (
    <div className="file-card" role="group" aria-label={`File: ${title}`}>
      <header className="cluster">
        {isWorkbook ? <FileSpreadsheet /> : <FileText />}
        <div className="file-name">
          <b>
            {title}.{isWorkbook ? "xlsx" : "docx"}
          </b>
          <div className="note">{isReady ? kind : "Writing…"}</div>
        </div>
        {isReady && (
          <SaveButtons
            prominent
            formats={isWorkbook ? ["xlsx"] : ["docx", "pdf"]}
            title={saved.title}
            markdown={saved.body}
            cited={cited}
          />
        )}
      </header>
      <div className="file-body scroll">{children}</div>
    </div>
  );
}
