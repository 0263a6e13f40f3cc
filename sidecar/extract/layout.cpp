/*
 * Turns tables into paragraphs that can be read alone, and gathers paragraphs into one text. For a
 * table, Paragraphs::add measures the widest row, lets find_header look for a row of labels, and
 * writes each row through row_text or form_text into the overload for plain paragraphs. Rows hold
 * only filled cells, keyed by column, so a value finds its label by column number even when cells
 * before it are empty.
 */
#include "extract/layout.h"

#include <algorithm>
#include <set>

#include "base/regex.h"
#include "base/text.h"
#include "lexicon/english.h"
#include "lexicon/given_names.h"

namespace quelmor::sidecar {
namespace {

// The PDF viewer recognises a label up to this length when it looks for a row on its page.
constexpr size_t kMaxLabelChars = 60;

std::string_view without_colon(std::string_view cell) {
  return cell.ends_with(':') ? text::trim(cell.substr(0, cell.size() - 1)) : cell;
}

bool is_label(std::string_view cell) {
  // A label is a text with at least one letter and no ":", "|" or "@", or a lone "#" or "%", or a
  // year from 1900 to 2099. "Total:" passes because its colon is taken off first; "12.50" does
  // not.
  static const Regex kLabel(R"(^(?:[^:|@]*\p{L}[^:|@]*|[#%]|(?:19|20)\d\d)$)");
  cell = without_colon(cell);
  return text::count_chars(cell) <= kMaxLabelChars && kLabel.is_match(cell);
}

// In a table of two columns, "Amount" heads a column, while "Ann Lee" fills in a form.
bool is_plain_heading(std::string_view cell) {
  constexpr size_t kMaxWords = 3;
  const std::string lower = text::lower(cell);
  const auto words = text::words(lower);
  // A first name passes only if the lexicon also counts it as a common word. Words of up to two
  // bytes and those that open a bracket pass unchecked.
  return words.size() <= kMaxWords && std::ranges::all_of(words, [](std::string_view word) {
           return word.size() <= 2 || word.starts_with('(') ||
                  (lexicon::english::is_one_ordinary_word(word) &&
                   (lexicon::given_names::is_common_word(word) ||
                    !lexicon::given_names::is_first_name(word)));
         });
}

// The row of labels: the first that spans most of the table, below any titles.
const Row* find_header(const Table& table, size_t width) {
  // More than half of the widest row: at a width of 4, a row with 3 filled cells qualifies, while
  // a title in a single cell is passed over.
  const auto spans_table = [&](const Row& row) { return row.cells().size() * 2 > width; };
  const auto header = std::ranges::find_if(table, spans_table);
  // A header needs at least one row below it. Only the first spanning row is tried: if one of its
  // cells is no label, the table has no header.
  if (width < 2 || header == table.end() || header + 1 == table.end()) return nullptr;
  const auto& cells = header->cells();
  if (!std::ranges::all_of(cells, [](const auto& cell) { return is_label(cell.second); })) {
    return nullptr;
  }
  const bool fills_a_form = cells.begin()->second.ends_with(':') && !cells.rbegin()->second.ends_with(':');
  if (fills_a_form || (width == 2 && !is_plain_heading(cells.rbegin()->second))) return nullptr;
  // Points into the table itself; labels_recur and Paragraphs::add compare and step through row
  // addresses, so the vector must not change meanwhile.
  return &*header;
}

std::string row_text(const Row& row, const Row* header) {
  std::string line;
  for (const auto& [column, value] : row.cells()) {
    if (!line.empty()) line += " | ";
    // With labels "Item" and "Price", the cells "Tea" and "3" give "Item: Tea | Price: 3". A value
    // in a column without a label stands alone.
    if (header && header->cells().contains(column)) {
      line.append(without_colon(header->cells().at(column))).append(": ");
    }
    line += value;
  }
  return line;
}

std::string form_text(const Row& row) {
  const auto& cells = row.cells();
  if (cells.size() != 2 || !is_label(cells.begin()->second)) return row_text(row, nullptr);
  return std::string(without_colon(cells.begin()->second)) + ": " + cells.rbegin()->second;
}

// Whether each label will be written out with some value, so that the header adds nothing.
bool labels_recur(const Row* header, const Table& table) {
  // One column that stays empty in all the rows below is enough for the header to be written as a
  // row of its own; otherwise that label would vanish from the text.
  std::set<size_t> used;
  for (const Row* row = header + 1; row != table.data() + table.size(); ++row) {
    for (const auto& cell : row->cells()) used.insert(cell.first);
  }
  return std::ranges::all_of(header->cells(), [&](const auto& cell) { return used.contains(cell.first); });
}

}

void Row::add(size_t column, std::string_view content) {
  const std::string words = text::join(text::words(content), " ");
  // Leaves before cells_[column] can create an entry, so blank content makes no cell. The widths
  // counted in find_header and Paragraphs::add rely on this.
  if (words.empty()) return;
  std::string& cell = cells_[column];
  if (!cell.empty()) cell += ' ';
  cell += words;
}

void Paragraphs::add(std::string_view paragraph) {
  paragraph = text::trim(paragraph);
  if (paragraph.empty()) return;
  if (!text_.empty()) text_ += "\n\n";
  text_ += paragraph;
}

void Paragraphs::add(const Table& table) {
  size_t width = 0;
  for (const Row& row : table) width = std::max(width, row.cells().size());
  const Row* header = find_header(table, width);
  for (const Row& row : table) {
    if (!header) {
      add(width == 2 ? form_text(row) : row_text(row, nullptr));
    } else if (&row != header || !labels_recur(header, table)) {
      // Rows above the header, such as titles, are written without labels, as is the header
      // itself.
      add(row_text(row, &row > header ? header : nullptr));
    }
  }
}

}
