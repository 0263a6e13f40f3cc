// The layout of the PDF report. Positions are millimetres from the page's lower left corner.
#include <set>

#include "audit/fit_text.h"
#include "audit/report.h"
#include "base/text.h"
#include "platform/plain_pdf.h"

namespace quelmor::audit::exports {
namespace {

using Font = PlainPdf::Font;

constexpr double kLeft = 18;
constexpr double kRight = 192;
constexpr double kSummaryValueX = 76;
constexpr double kFirstPageTop = 275;
constexpr double kLaterPageTop = 279;
// The footer's first line stands at 24, so table rows that end above this height stay clear of it.
constexpr double kTableBottom = 34;
constexpr double kRowHeight = 5.6;
constexpr double kWrappedLineHeight = 4;

constexpr Font kTitleFont{17, true};
constexpr Font kIntroFont{10};
constexpr Font kLabelFont{9.5, true};
constexpr Font kValueFont{9.5};
constexpr Font kSectionFont{12, true};
constexpr Font kHeadingFont{8.5, true};
constexpr Font kCellFont{8.5};
constexpr Font kSmallFont{7.5};

// The width limits the text but is not derived from x: moving a column or changing the cell font
// means checking that the text still ends before the next column.
struct Column {
  std::string_view heading;
  double x;
  size_t width;  // in characters
};
// table_row fills its cells in this same order.
constexpr std::array<Column, 6> kColumns{{{"#", 18, 5},
                                          {"Date and time (UTC)", 28, 17},
                                          {"Provider and model", 62, 30},
                                          {"Region", 122, 9},
                                          {"Replaced", 140, 8},
                                          {"Outcome", 158, 26}}};
// Text that continues on further lines goes into this column.
constexpr const Column& kOutcomeColumn = kColumns.back();

// "2024-05-31T09:45:12Z" becomes "2024-05-31 09:45", 16 characters, which fit the 17 of the
// column.
std::string to_the_minute(std::string_view timestamp) {
  return text::replace_all(text::first_chars(timestamp, 16), "T", " ");
}

std::string region_of(const Entry& entry) {
  return entry.region.empty() ? "-" : text::upper(entry.region);
}

// The status decides before the outcome does. What reaches the last line is a request that was
// sent and has no outcome recorded.
std::string outcome_of(const Entry& entry) {
  if (entry.status == Status::Blocked) return "Refused: " + entry.status_reason.value_or("policy");
  if (entry.status == Status::Policy) return "Loosened: " + entry.status_reason.value_or("");
  if (entry.outcome == Outcome::Completed) return "Answered";
  if (entry.outcome == Outcome::Failed) return "Sent, no answer";
  if (entry.outcome == Outcome::Stopped) return "Stopped by the user";
  return "Sent";
}

std::string period_of(const Range& range) {
  if (range.from && range.to) return *range.from + " to " + *range.to;
  if (range.from) return "from " + *range.from;
  if (range.to) return "up to " + *range.to;
  return "everything recorded";
}

std::string integrity_of(const Verification& chain) {
  if (chain.ok)
    return text::concat("Intact. All ", chain.checked, " entries check out, unaltered and in order.");
  // verify sets break_at whenever it clears ok. Without it value() would throw, and the export
  // would end in "audit.export".
  return text::concat("BROKEN from entry #", chain.break_at.value(),
                      ". Entries before it are intact; that entry or one after it has been changed.");
}

// Changes of settings are left out, as in the table, where they show "-". Refused requests do
// count.
uint64_t replaced_in(const Report& report) {
  uint64_t total = 0;
  for (const Entry& entry : report.entries) {
    if (entry.status != Status::Policy) total += entry.replaced.total();
  }
  return total;
}

// The set lists each pair of name and region once, in alphabetical order. Removed providers share
// one name, so several of them in the same region appear as one.
std::string providers_used(const Report& report) {
  std::set<std::string> used;
  for (const Entry& entry : report.entries) {
    if (entry.status == Status::Sent)
      used.insert(report.provider_name(entry) + " (" + region_of(entry) + ")");
  }
  return used.empty() ? "none" : text::join(used, ", ");
}

// Draws from the top down with a cursor made of page_ and y_: put draws at the cursor, and the
// methods that finish a line or row lower y_. Only the table moves on to further pages; the
// summary is expected to fit the first. One Writer makes one document, as write uses up the
// cursor.
class Writer {
 public:
  explicit Writer(const Report& report) : report_(report) {}

  std::string write() {
    const std::string title = "Audit log: " + report_.workspace_name;
    line(title, kTitleFont, 7);
    line("Every request this workspace sent to an AI provider, as recorded by Quelmor AI.", kIntroFont, 10);
    summary();
    y_ -= 6;
    line("Requests", kSectionFont, 7);
    table();
    // Comes after everything else, since only now is the number of pages known.
    footers();
    return pdf_.finish(latin(title));
  }

 private:
  // All text on the pages passes through here, so this is the one place that folds it for the
  // fonts. It leaves y_ alone, which lets several cells share a line.
  void put(double x, std::string_view text, Font font) { pdf_.text(page_, x, y_, latin(text), font); }

  void line(std::string_view text, Font font, double advance) {
    put(kLeft, text, font);
    y_ -= advance;
  }

  void summary() {
    // Counts the entries of the range only, whereas the integrity and the fingerprint below speak
    // of the whole chain.
    const auto count = [&](Status status) {
      return text::concat(std::ranges::count(report_.entries, status, &Entry::status));
    };
    summary_row("Period", period_of(report_.range));
    summary_row("Exported", to_the_minute(report_.exported_at) + " UTC");
    summary_row("Log integrity", integrity_of(report_.verification));
    summary_row("Latest fingerprint", report_.last_entry_hash.value_or("none (nothing recorded yet)"),
                kSmallFont);
    summary_row("Requests sent", count(Status::Sent));
    summary_row("Refused by policy", count(Status::Blocked));
    summary_row("Settings loosened", count(Status::Policy));
    summary_row("Names and identifiers replaced", text::concat(replaced_in(report_)));
    summary_row("Providers used", providers_used(report_));
  }

  // The warning of a broken chain, or a list of providers, would otherwise run off the paper.
  void summary_row(std::string_view label, std::string_view value, Font font = kValueFont) {
    // In characters, unlike kSummaryValueX, which has the same number in millimetres. A
    // fingerprint of 64 hex digits stays on one line.
    constexpr size_t kValueWidth = 76;
    put(kLeft, label, kLabelFont);
    // wrap returns at least one line, so an empty value still moves the cursor below its label.
    for (const std::string& part : wrap(value, kValueWidth)) {
      put(kSummaryValueX, part, font);
      y_ -= kWrappedLineHeight;
    }
    y_ -= 2;
  }

  void table() {
    if (report_.entries.empty()) return put(kLeft, "Nothing was recorded in this period.", kValueFont);
    table_heading();
    for (const Entry& entry : report_.entries) table_row(entry);
  }

  void table_heading() {
    for (const Column& column : kColumns) put(column.x, column.heading, kHeadingFont);
    y_ -= 2;
    pdf_.rule(page_, kLeft, kRight, y_);
    y_ -= 4.6;
  }

  void table_row(const Entry& entry) {
    const bool is_request = entry.status != Status::Policy;
    // "Refused: the region is not allowed" breaks after "not", where the line has exactly 26
    // characters, and "allowed" goes below it.
    const auto outcome = wrap(outcome_of(entry), kOutcomeColumn.width);
    const std::array<std::string, kColumns.size()> cells{
        text::concat(entry.id),
        to_the_minute(entry.ts),
        is_request ? report_.provider_name(entry) + " " + entry.model : "Settings change",
        is_request ? region_of(entry) : "-",
        is_request ? text::concat(entry.replaced.total()) : "-",
        outcome.front(),
    };
    ensure_room();
    for (size_t i = 0; i < cells.size(); ++i) cell(kColumns[i], cells[i]);
    // Each further line checks for room itself, so a long reason can run on to the next page under
    // a repeated heading.
    for (const std::string& more : std::span(outcome).subspan(1)) {
      y_ -= kWrappedLineHeight;
      ensure_room();
      cell(kOutcomeColumn, more);
    }
    y_ -= kRowHeight;
  }

  void cell(const Column& column, std::string_view text) {
    // Clipping comes before folding, so the "…" counts as one character here and is drawn as three
    // dots.
    put(column.x, clip(text, column.width), kCellFont);
  }

  // At a height of 40 a row still fits, as 40 - 5.6 is 34.4; at 39 it does not, and a new page
  // begins. The heading drawn there leaves the cursor at 272.4. Call it before drawing any part of
  // a row, or the row is split across pages.
  void ensure_room() {
    if (y_ - kRowHeight >= kTableBottom) return;
    page_ = pdf_.add_page();
    y_ = kLaterPageTop;
    table_heading();
  }

  void footers() {
    // Pages are numbered from 0 and page_ is still the last one, so one more is their count.
    const size_t pages = page_ + 1;
    // page_ itself is the loop variable because put draws on that page. Afterwards it points past
    // the last page, so nothing more can be drawn.
    for (page_ = 0; page_ < pages; ++page_) {
      y_ = 24;
      line(text::concat("Page ", page_ + 1, " of ", pages), kSmallFont, 3.6);
      line(
          "No real names appear in this report: every name and identifier was replaced by a placeholder "
          "before it left the computer.",
          kSmallFont, 3.6);
      line(
          "The JSON export holds each request exactly as it was sent, with the data needed to check the "
          "fingerprints.",
          kSmallFont, 3.6);
    }
  }

  // Held by reference: the report has to outlive the Writer.
  const Report& report_;
  PlainPdf pdf_;
  // Uses pdf_, so it has to be declared after it.
  size_t page_ = pdf_.add_page();
  double y_ = kFirstPageTop;
};

}

std::string pdf(const Report& report) {
  // Whatever goes wrong while drawing reaches the caller as one error code, without the cause.
  try {
    return Writer(report).write();
  } catch (const std::exception&) {
    throw AppError("audit.export", "The PDF could not be written.");
  }
}

}
