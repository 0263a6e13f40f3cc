import { iconOfDocument } from "./kinds";
import "./documents.css";

/** The tile at the head of a document's row. */
export function DocumentIcon({ mime }: { mime: string }) {
  const Icon = iconOfDocument(mime);
  return (
    <span className="document-icon">
      <Icon />
    </span>
  );
}
