// Blocks in a few words, and ways to look into the files made of them.
#pragma once

#include "base/regex.h"
#include "base/text.h"
#include "export/blocks.h"
#include "export/package.h"
#include "platform/xml.h"
#include "support/expect.h"

namespace quelmor::exports {

using Blocks = std::vector<Block>;

inline Runs plain(std::string text) {
  return {{std::move(text)}};
}

inline Block paragraph(std::string text) {
  return Paragraph{plain(std::move(text))};
}

inline Block heading(uint8_t level, std::string text) {
  return Heading{level, plain(std::move(text))};
}

inline Block bullet(uint8_t depth, std::string text) {
  return Item{.depth = depth, .runs = plain(std::move(text))};
}

inline Block numbered(uint8_t depth, std::string text, std::optional<uint32_t> start = {}) {
  // A start opens a new list with that number; left out, the item may carry on the list before it.
  return Item{true, depth, start, plain(std::move(text))};
}

// Rows are taken over as given, even when they differ in length or are empty, so that tests can
// hand uneven tables to the exporter.
inline Block table(const std::vector<std::vector<std::string>>& rows, TableLayout layout = {}) {
  Table result{.layout = std::move(layout)};
  for (const auto& cells : rows) {
    Table::Row& row = result.rows.emplace_back();
    for (const std::string& cell : cells) row.push_back(plain(cell));
  }
  return result;
}

// One grey pixel.
inline Bytes png() {
  using namespace std::string_view_literals;
  // The literal needs its sv suffix: the bytes contain zeros, and a plain C string would end at
  // the first of them.
  return copy_of(
      bytes_of("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\1\0\0\0\1\x08\0\0\0\0\x3A\x7E\x9B\x55"
               "\0\0\0\nIDAT\x78\x9C\x63\x68\0\0\0\x82\0\x81\x77\xCD\x72\xB6"
               "\0\0\0\0IEND\xAE\x42\x60\x82"sv));
}

// The first group of each match.
inline std::vector<std::string> captures(std::string_view pattern, std::string_view subject) {
  std::vector<std::string> found;
  // Group 1 is read without a check, so a pattern must have a group that takes part in each match.
  for (const auto& match : Regex(pattern).find_all(subject)) found.emplace_back(match.group(1)->text);
  return found;
}

// A Word or Excel file; opening it fails the test unless all its XML is well-formed.
struct OfficeFile {
  // Bytes that are no package fail at value(). Pictures and other parts that are not XML are
  // skipped, and a malformed part is reported with its name and content while the loop goes on.
  explicit OfficeFile(ByteView bytes) : package(Package::read(bytes).value()) {
    for (const auto& [name, data] : package.parts()) {
      if (!name.ends_with(".xml") && !name.ends_with(".rels")) continue;
      EXPECT_TRUE(xml::Document::parse(data)) << name << ": " << data;
    }
  }

  // A part that is not there reads as "(missing)", so a search for its text fails with a clear
  // message. A check that some text is absent would pass, though.
  std::string operator[](std::string_view part) const { return package.text(part).value_or("(missing)"); }

  Package package;
};

}
