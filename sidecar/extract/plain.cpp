// Text files: plain, Markdown and CSV.
#include <unicode/unistr.h>

#include <algorithm>

#include "base/regex.h"
#include "base/text.h"
#include "extract/layout.h"
#include "extract/readers.h"
#include "server/refusal.h"

namespace quelmor::sidecar {
namespace {

// Without a byte-order mark, UTF-16 shows in the zero half of most Latin letters.
const char* utf16_variant(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE")) return "UTF-16LE";
  if (bytes.starts_with("\xFE\xFF")) return "UTF-16BE";
  size_t zeros[2] = {};
  for (size_t i = 0; i < bytes.size(); ++i) zeros[i % 2] += bytes[i] == '\0';
  // More than a quarter of all bytes must be zeros in one half: of 100 bytes, 26 at odd offsets
  // mean little-endian, as in "H", zero, "i", zero. Empty input ends here too.
  if (std::max(zeros[0], zeros[1]) * 4 <= bytes.size()) return nullptr;
  return zeros[1] > zeros[0] ? "UTF-16LE" : "UTF-16BE";
}

std::string as_utf8(std::string_view bytes) {
  const char* encoding = utf16_variant(bytes);
  // UTF-16 is asked about first, since Latin letters in it are also valid UTF-8, with zeros
  // between. Windows-1252 is the fallback for the rest.
  if (!encoding && text::is_utf8(bytes)) return std::string(bytes);
  std::string converted;
  return icu::UnicodeString(bytes.data(), static_cast<int32_t>(bytes.size()),
                            encoding ? encoding : "windows-1252")
      .toUTF8String(converted);
}

char delimiter_of(std::string_view csv) {
  constexpr size_t kSample = 4096;
  std::map<char, int> counts;
  bool quoted = false;
  for (const char c : csv.substr(0, kSample)) {
    if (c == '"') quoted = !quoted;
    if (!quoted) ++counts[c];
    const bool any = counts[','] + counts[';'] + counts['\t'] > 0;
    // Lines before the first separator, such as a title, do not end the count. In a;b;"1,5" the
    // quoted comma is left out and the semicolon wins by 2 to 0. With no separator at all the
    // comma is taken.
    if (c == '\n' && !quoted && any) break;
  }
  return std::ranges::max({',', ';', '\t'}, {}, [&](char c) { return counts[c]; });
}

Table parse_csv(std::string_view csv) {
  const char delimiter = delimiter_of(csv);
  Table table(1);
  size_t column = 0;
  std::string cell;
  bool quoted = false;
  for (size_t i = 0; i < csv.size(); ++i) {
    const char c = csv[i];
    // Tested before the closing quote: inside quotes a doubled one stands for one character, and
    // i++ skips the second.
    if (quoted && csv.substr(i, 2) == "\"\"") {
      cell += csv[i++];
    } else if (c == '"' && (quoted || text::trim(cell).empty())) {
      // A quote opens only a cell that is blank so far, so the one in 6" pipe stays text.
      quoted = !quoted;
    } else if (quoted || (c != delimiter && c != '\n')) {
      cell += c;
    } else {
      table.back().add(column++, std::exchange(cell, {}));
      if (c == '\n') {
        column = 0;
        table.emplace_back();
      }
    }
  }
  table.back().add(column, cell);
  return table;
}

Row markdown_row(std::string_view line) {
  line = text::trim(line);
  if (line.starts_with('|')) line.remove_prefix(1);
  Row row;
  for (size_t column = 0; const std::string_view cell : text::split(line, "|")) {
    row.add(column++, cell);
  }
  return row;
}

}

std::string decode_text(std::string_view bytes) {
  const std::string utf8 = as_utf8(bytes);
  // Checked after conversion, when the zero halves of UTF-16 letters are gone.
  if (utf8.find('\0') != std::string::npos) throw refusal::damaged();
  constexpr std::string_view kByteOrderMark = "\uFEFF";
  std::string decoded;
  decoded.reserve(utf8.size());
  for (size_t i = utf8.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0; i < utf8.size(); ++i) {
    if (utf8[i] != '\r') {
      decoded += utf8[i];
    } else if (utf8[i + 1] != '\n') {
      // Only a carriage return without a line feed behind it gets here. For one at the very end,
      // utf8[i + 1] is the string's terminating zero, so it becomes a line feed too.
      decoded += '\n';
    }
  }
  return decoded;
}

Extracted read_plain_text(std::string_view bytes) {
  return {"txt", {decode_text(bytes)}};
}

Extracted read_markdown(std::string_view bytes) {
  // The pipe is required, so a bare --- stays prose; |---|:-:| matches and makes the line above it
  // a header.
  static const Regex kHeaderRule(R"(^(?=.*\|)(?=.*-)[ :|-]+$)");
  const std::string source = decode_text(bytes);
  const auto lines = text::lines(source);
  Paragraphs page;
  std::string prose;
  for (size_t i = 0; i < lines.size();) {
    if (i + 1 == lines.size() || !kHeaderRule.is_match(lines[i + 1])) {
      prose.append(lines[i++]) += '\n';
      continue;
    }
    Table table{markdown_row(lines[i])};
    // Starts after the header and its rule; the first line without a pipe ends the table.
    for (i += 2; i < lines.size() && lines[i].find('|') != std::string_view::npos; ++i) {
      table.push_back(markdown_row(lines[i]));
    }
    page.add(std::exchange(prose, {}));
    page.add(table);
  }
  page.add(prose);
  return {"md", {page.text()}};
}

Extracted read_csv(std::string_view bytes) {
  Paragraphs page;
  page.add(parse_csv(decode_text(bytes)));
  return {"csv", {page.text()}};
}

}
