// Editing a hostile PDF in place: planning, writing and verifying the edit.
//
// Input: steps that type a PDF together with its page records (lines, table rows, pages, fonts, drawing
// operators), a step that makes one edit, and then bytes that damage the file: pairs of a place and a new
// byte. The edit is either made and proven, or refused with its reason; nothing else may come out.
#include "base/lists.h"
#include "fuzz/support/fuzz.h"
#include "redline/inplace/inplace.h"
#include "redline/rebuild/rebuild.h"
#include "support/typed_pdf.h"

namespace quelmor::fuzz {
namespace {

using test::TypedPdf;

constexpr std::string_view kWords[] = {"The",     "tenant", "shall", "pay",    "rent",    "in",
                                       "advance", "cal-",   "endar", "office", "Müller",  "€10",
                                       "(a)",     "1.",     "fi",    "—",      "WHEREAS", ""};
constexpr std::string_view kFonts[] = {"Plain", "SubsetA", "SubsetB"};
// Before the text is shown: nothing much, hidden, skewed, turned, spaced, clipped, and a rule under it.
constexpr std::string_view kOperators[] = {
    "",       "3 Tr", "1 0 0.3 1 0 0 Tm", "0 1 -1 0 300 300 Tm",  "2 Tc 1 Tw", "0 0 0 rg",
    "120 Tz", "5 Ts", "/Stamp Do",        "q 0 0 10 10 re W n Q", "2 TL T*",   "1 0 0 -1 0 0 cm"};
constexpr std::string_view kRule = "0.5 w 72 695 m 400 695 l S";
constexpr std::string_view kReplacements[] = {"",
                                              "a",
                                              "the whole of the",
                                              "€ third",
                                              "office fi",
                                              "x y z",
                                              "a much longer wording that will not fit on the line at all"};

std::string words(Choices& steps) {
  std::string line;
  for (size_t count = 1 + steps.byte() % 9; count > 0; --count) {
    if (!line.empty()) line += ' ';
    line += kWords[steps.byte() % std::size(kWords)];
  }
  return line;
}

TypedPdf typed(Choices& steps) {
  TypedPdf pdf;
  for (size_t step = 0; step < 24 && !steps.empty(); ++step) {
    const uint8_t kind = steps.byte();
    switch (kind % 8) {
      case 0: return pdf;
      case 1: pdf.new_page(); break;
      case 2: pdf.row({words(steps), words(steps), kind & 8 ? "" : words(steps)}, kind & 16); break;
      case 3: pdf.skip(); break;
      case 4: pdf.draw(kRule); break;
      default: {
        const TypedPdf::Type type{.x = TypedPdf::kMargin + steps.byte() % 4 * 20.0f,
                                  .size = float(6 + steps.byte() % 12),
                                  .bold = bool(kind & 8),
                                  .font = std::string(kFonts[steps.byte() % std::size(kFonts)]),
                                  .operators = std::string(kOperators[steps.byte() % std::size(kOperators)])};
        pdf.line(words(steps), type);
      }
    }
  }
  return pdf;
}

std::optional<redline::rebuild::PdfTextEdit> edit_of(const TypedPdf& pdf, Choices& steps) {
  const auto& pages = pdf.pages;
  const size_t page = steps.byte() % pages.size();
  if (pages[page].items.empty()) return std::nullopt;
  const size_t item = steps.byte() % pages[page].items.size();
  const size_t length = text::count_chars(pages[page].items[item].text);
  const size_t start = steps.byte() % (length + 1), end = start + steps.byte() % (length - start + 1);
  return redline::rebuild::PdfTextEdit{{page + 1, item, start},
                                       {page + 1, item, end},
                                       std::string(kReplacements[steps.byte() % std::size(kReplacements)])};
}

void damage(std::string& file, Choices& bytes) {
  while (!bytes.empty() && !file.empty()) {
    const size_t place = (size_t(bytes.byte()) << 8 | bytes.byte()) % file.size();
    file[place] = char(bytes.byte());
  }
}

}

Seeds seeds() {
  using namespace std::literals;
  // A line each, with words 1 to 6, then an edit of the second item's first three characters.
  const std::string clause = "\x05\x00\x10\x00\x06\x01\x02\x03\x04\x05\x06\x00\x00";
  return {
      {"clause", clause + "\x00\x00\x01\x00\x05\x02"s},
      {"lines", clause + "\x05\x01\x00\x00\x00\x04\x07\x08\x09\x0a"
                         "\x00\x00\x01\x02\x03\x03"s},
      {"table", "\x02\x03\x01\x02\x02\x03\x04\x02\x05\x06\x07\x00\x00\x00\x00\x01\x01\x04"s},
      {"pages", clause + "\x01\x05\x00\x00\x01\x00\x02\x03\x00"
                         "\x01\x00\x02\x01\x01"s},
      {"hidden", "\x05\x01\x02\x00\x01\x02\x04\x01\x02\x03\x04\x05\x00\x00\x00\x01\x03\x02"s},
      {"damaged", clause + "\x00\x00\x01\x00\x05\x02"
                           "\x00\x40\x30\x01\x00\x00"s},
  };
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quelmor;
  using namespace quelmor::fuzz;
  Choices steps(text_of(data, size));
  const TypedPdf pdf = typed(steps);
  const auto edit = edit_of(pdf, steps);
  if (!edit) return 0;
  std::string file = pdf.file();
  damage(file, steps);
  std::string outcome;
  try {
    const auto rebuilt = redline::rebuild::rebuild(pdf.pages);
    const auto placed = rebuilt.place(*edit);
    const auto made = redline::inplace::apply(*pdfium::library(), bytes_of(file), rebuilt, {&placed, 1});
    const auto* refused = std::get_if<redline::inplace::Refusal>(&made);
    outcome = refused ? text::concat("refused ", int(refused->reason)) : "kept";
  } catch (const AppError& error) {
    outcome = error.code;
  }
  trace(outcome);
  return 0;
}
