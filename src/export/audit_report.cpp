/*
 * Turns a report on audit entries into neutral blocks and has the PDF writer typeset them.
 * `blocks_of` puts a title and a two-column summary before the table of entries, `look_of`
 * supplies the page, margins and footer, and `pdf` joins the two. Entries with the status `Policy`
 * are changes of settings rather than requests: they get a row and a count of their own, but add
 * nothing to the replaced total or the list of providers.
 */
#include "export/audit_report.h"

#include <set>

#include "audit/wording.h"
#include "base/text.h"
#include "export/pdf.h"

namespace quelmor::exports::audit_report {
namespace {

using audit::Verification;
using audit::exports::Range;
using audit::exports::Report;

// Points in a millimetre, from 72 points and 25.4 millimetres to the inch; a margin of 18
// millimetres comes to about 51 points.
constexpr float kMillimetre = 72 / 25.4f;
constexpr float kTextSize = 9.5f;
constexpr float kFooterSize = 7.5f;
constexpr Margins kMargins{18 * kMillimetre, 18 * kMillimetre, 34 * kMillimetre, 18 * kMillimetre};
// Of the columns: place, time, provider and model, region, replaced, outcome.
constexpr std::array<float, 6> kColumnShares{5, 18, 28, 9, 11, 26};

// Sixteen characters reach to the end of the minutes in `YYYY-MM-DDTHH:MM`; the seconds and
// whatever follows them are dropped.
std::string to_the_minute(std::string_view timestamp) {
  return text::replace_all(text::first_chars(timestamp, 16), "T", " ");
}

std::string region_of(const AuditEntry& entry) {
  return entry.region.empty() ? "-" : text::upper(entry.region);
}

// In the screen's words; a loosening's reason stands beside it there, and follows it here.
std::string outcome_of(const AuditEntry& entry) {
  std::string words = audit::status_in_words(entry);
  if (entry.status == AuditStatus::Policy && entry.status_reason) words += ". " + *entry.status_reason;
  return words;
}

std::string period_of(const Range& range) {
  if (range.from && range.to) return *range.from + " to " + *range.to;
  if (range.from) return "from " + *range.from;
  if (range.to) return "up to " + *range.to;
  return "everything recorded";
}

std::string integrity_of(const Report& report) {
  const Verification& chain = report.verification;
  if (chain.ok)
    return text::concat("Intact. All ", chain.checked, " entries check out, unaltered and in order.");
  // `place_of` turns the entry's id into the number that the table shows for it, so a reader can
  // find the row. A broken chain must carry `break_at`: without it `value()` throws, and `pdf`
  // reports a failed export.
  return text::concat("BROKEN from entry #", report.place_of(chain.break_at.value()),
                      ". Entries before it are intact; that entry or one after it has been changed.");
}

uint64_t replaced_in(const Report& report) {
  uint64_t total = 0;
  for (const AuditEntry& entry : report.entries) {
    // Every status but `Policy` counts here, so a request that was refused adds its replacements
    // as well: 3 in a sent one and 2 in a blocked one make 5.
    if (entry.status != AuditStatus::Policy) total += entry.replaced.total();
  }
  return total;
}

// The set drops repeats and sorts the names. The region is part of the key, so one provider used
// in two regions is listed twice, once with each.
std::string providers_used(const Report& report) {
  std::set<std::string> used;
  for (const AuditEntry& entry : report.entries) {
    if (entry.status == AuditStatus::Sent)
      used.insert(report.provider_name(entry) + " (" + region_of(entry) + ")");
  }
  return used.empty() ? "none" : text::join(used, ", ");
}

Runs plain(std::string text) {
  return {{.text = std::move(text)}};
}

Runs bold(std::string text) {
  return {{.text = std::move(text), .bold = true}};
}

Block summary(const Report& report) {
  const auto count = [&](AuditStatus status) {
    return text::concat(std::ranges::count(report.entries, status, &AuditEntry::status));
  };
  const std::pair<std::string_view, std::string> rows[] = {
      {"Period", period_of(report.range)},
      {"Exported", to_the_minute(report.exported_at) + " UTC"},
      {"Log integrity", integrity_of(report)},
      {"Latest fingerprint", report.last_entry_hash.value_or("none (nothing recorded yet)")},
      {"Requests sent", count(AuditStatus::Sent)},
      {"Refused by policy", count(AuditStatus::Blocked)},
      {"Settings loosened", count(AuditStatus::Policy)},
      {"Names and identifiers replaced", text::concat(replaced_in(report))},
      {"Providers used", providers_used(report)},
  };
  // The labels stand in the first column, so the header, which a layout has by default, is turned
  // off. The widths are ratios: the labels get 1 / 3.4 of the table, about 29 percent.
  Table table{.layout = {.header = false, .ruled = false, .widths = {1, 2.4f}}};
  for (const auto& [label, value] : rows) table.rows.push_back({bold(std::string(label)), plain(value)});
  return table;
}

Block requests(const Report& report) {
  // The header, the rows below and `kColumnShares` must keep the same six columns in the same
  // order. The shares add up to 97, not 100, which does no harm since only their ratios count.
  Table table{
      .rows = {{bold("#"), bold("Date and time (UTC)"), bold("Provider and model"), bold("Region"),
                bold("Replaced"), bold("AuditOutcome")}},
      .layout = {.header = true, .ruled = true, .widths = {kColumnShares.begin(), kColumnShares.end()}}};
  for (const AuditEntry& entry : report.entries) {
    // A change of settings has no provider, region or count to show, so fixed words and dashes
    // fill those cells and keep the row at full length.
    const bool is_request = entry.status != AuditStatus::Policy;
    table.rows.push_back({
        plain(text::concat(report.place_of(entry.id))),
        plain(to_the_minute(entry.ts)),
        plain(is_request ? report.provider_name(entry) + " " + entry.model : "Workspace settings"),
        plain(is_request ? region_of(entry) : "-"),
        plain(is_request ? text::concat(entry.replaced.total()) : "-"),
        plain(outcome_of(entry)),
    });
  }
  return table;
}

Running footer_line(std::vector<Field> fields) {
  return {.center = std::move(fields), .size = kFooterSize, .first = true};
}

}

std::vector<Block> blocks_of(const Report& report) {
  std::vector<Block> blocks{
      Heading{.level = 1, .runs = plain("Audit log: " + report.workspace_name)},
      Paragraph{.runs =
                    plain("Every request this workspace sent to an AI provider, as recorded by Quelmor AI.")},
      summary(report),
      Heading{.level = 2, .runs = plain("Requests")},
  };
  if (report.entries.empty()) {
    // A sentence takes the place of a table that would hold nothing but its header; the summary
    // above is still printed, with zero counts.
    blocks.push_back(Paragraph{.runs = plain("Nothing was recorded in this period.")});
  } else {
    blocks.push_back(requests(report));
  }
  return blocks;
}

Look look_of() {
  // The title holds the workspace's name, often a client's, and the table a provider's: the report can
  // promise only that it quotes no request.
  return {.size = kTextSize,
          .page = kA4,
          .margins = kMargins,
          .footer = {
              footer_line({field::Text{"Page "}, field::Page(), field::Text{" of "}, field::Pages()}),
              footer_line({field::Text{"This report quotes no request, only counts; its title names the "
                                       "workspace as you did."}}),
              footer_line({field::Text{"The JSON export holds each request exactly as it was sent, with the "
                                       "data needed to check the fingerprints."}}),
          }};
}

Bytes pdf(const Report& report) {
  try {
    // The blocks are built inside the `try` as well, so a standard exception from reading the
    // report ends in the same error as one from typesetting.
    return pdf::pdf_with("Audit log: " + report.workspace_name, blocks_of(report), look_of());
  } catch (const std::exception&) {
    throw AppError("audit.export", "The PDF could not be written.");
  }
}

}
