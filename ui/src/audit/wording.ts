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

/** Why an answer failed, from the error's code. The code itself is kept beside it as a hint. */
const FAILURES: Record<string, string> = {
  "provider.auth": "the provider rejected the API key",
  "provider.rate_limited": "the key had reached its rate limit or quota",
  "provider.unavailable": "the provider was busy or down",
  "provider.network": "the provider could not be reached",
  "provider.bad_request": "the provider rejected the request",
  "provider.out_of_credit": "the key had no credit left",
  "provider.refused": "the model declined to answer",
  "provider.error": "the provider gave an error it did not explain",
  "provider.cancelled": "the answer was stopped",
  "vault.locked": "the vault locked before the answer ended",
  interrupted: "the program ended before the answer did",
  "redline.cut_off": "the answer was cut off before its end",
};

export function failureInWords(code: string): string {
  return FAILURES[code] ?? `an error the program calls ${code}`;
}

export function readablePayload(payload: string): string {
  if (!payload) return "Nothing was sent: this request was blocked before a body was built.";
  try {
    return JSON.stringify(JSON.parse(payload), null, 2);
  } catch {
    return payload;
  }
}
