import { FileSpreadsheet, FileText, Image, type LucideIcon, Mail } from "lucide-react";

export function isPdf(mime: string | undefined): boolean {
  return mime === "application/pdf";
}

export function isWord(mime: string): boolean {
  return mime.includes("wordprocessingml");
}

export function kindOfDocument(mime: string): string {
  if (isPdf(mime)) return "PDF";
  if (isWord(mime)) return "Word";
  if (mime.includes("spreadsheetml")) return "Excel";
  if (mime === "message/rfc822") return "Email";
  return mime.startsWith("image/") ? "Image" : "Text";
}

export function iconOfDocument(mime = ""): LucideIcon {
  if (mime.includes("spreadsheet")) return FileSpreadsheet;
  if (mime === "message/rfc822") return Mail;
  return mime.startsWith("image/") ? Image : FileText;
}
