import { FAILURES_IN_WORDS } from "../bridge/generated/wording";
import type { AuditSummary } from "../bridge/records";
import { dateFormat } from "../lib/locale";

/** Any longer, and a weekday could be taken for this week's. */
const WEEKDAY_SPAN_MS = 6 * 24 * 60 * 60 * 1000;

const clock = dateFormat({ hour: "2-digit", minute: "2-digit" });
const weekday = dateFormat({ weekday: "short" });
const dayAndMonth = dateFormat({ day: "numeric", month: "short" });

export function timeOfEntry(ts: string, now = new Date()): string {
  const time = new Date(ts);
  if (time.toDateString() === now.toDateString()) return `Today ${clock(ts)}`;
  const day = now.getTime() - time.getTime() < WEEKDAY_SPAN_MS ? weekday : dayAndMonth;
  return `${day(ts)} ${clock(ts)}`;
}

/** In the words that the PDF report prints for the entry too. */
export function statusOfEntry(entry: AuditSummary): { text: string; tone: "plain" | "positive" | "warning" } {
  const { status, status_reason, outcome, outcome_reason } = entry;
  if (status === "policy") return { text: "Policy loosened", tone: "warning" };
  if (status === "blocked")
    return { text: status_reason ? `Blocked. ${status_reason}` : "Blocked", tone: "warning" };
  if (outcome === "failed")
    return { text: outcome_reason ? `Failed: ${failureInWords(outcome_reason)}` : "Failed", tone: "warning" };
  if (outcome === "completed") return { text: "Sent", tone: "positive" };
  return { text: outcome === "stopped" ? "Stopped" : "Sending", tone: "plain" };
}

export function isKnownFailure(code: string): boolean {
  return Object.hasOwn(FAILURES_IN_WORDS, code);
}

/** Why an answer failed, from the error's code, in the words of the report. */
export function failureInWords(code: string): string {
  return isKnownFailure(code) ? (FAILURES_IN_WORDS[code] as string) : `an error the program calls ${code}`;
}

export function readablePayload(payload: string): string {
  if (!payload) return "Nothing was sent: this request was blocked before a body was built.";
  try {
    return JSON.stringify(JSON.parse(payload), null, 2);
  } catch {
    return payload;
  }
}

/** A loosening of the protection, as its entry recorded it: where it applies and each change. */
export interface Loosening {
  scope: string;
  changes: string[];
}

export function looseningOf(payload: string): Loosening | undefined {
  try {
    const { event, workspace, changes } = JSON.parse(payload);
    const isList = Array.isArray(changes) && changes.every((change) => typeof change === "string");
    if (!isList) return undefined;
    if (event === "policy_loosened" && typeof workspace === "string")
      return { scope: `The settings of the workspace ${workspace}`, changes };
    if (event === "settings_loosened") return { scope: "The app settings, for every workspace", changes };
  } catch {}
  return undefined;
}
