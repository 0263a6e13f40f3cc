// A PDF typed in letters of one width, together with the records that the page's viewer would make of it.
#pragma once

#include "redline/rebuild/records.h"
#include "support/sample_pdf.h"

namespace quelmor::test {

class TypedPdf {
 public:
  static constexpr float kMargin = 72;
  static constexpr float kPitch = 12;

  struct Type {
    float x = kMargin;
    float size = 10;  // a letter is 0.6 of it wide
    bool bold = false;
    // Or "SubsetA" and "SubsetB", two fonts of one name, or "Sans", named as a subset of Arial Bold.
    std::string font = "Plain";
    std::string operators;  // before the text is shown
  };

  TypedPdf() { new_page(); }

  TypedPdf& new_page() {
    pages.push_back({612, 792});
    contents_.emplace_back();
    return at(700);
  }
  TypedPdf& at(float y) {
    y_ = y;
    return *this;
  }
  TypedPdf& skip() { return at(y_ - kPitch); }

  // Stays on the line.
  TypedPdf& put(const std::string& words, const Type& type) {
    pages.back().items.push_back({words, type.x, y_, 0.6f * type.size * text::count_chars(words), type.size,
                                  type.bold, false, "Courier"});
    return draw(text::concat("q BT /", type.bold ? "Bold" : type.font, ' ', type.size, " Tf ", type.x, ' ',
                             y_, " Td ", type.operators, " (", words, ") Tj ET Q"));
  }
  TypedPdf& line(const std::string& words, const Type& type) { return put(words, type).skip(); }
  TypedPdf& lines(const std::vector<std::string>& all) {
    for (const std::string& words : all) line(words, {});
    return skip();
  }
  TypedPdf& row(const std::vector<std::string>& cells, bool bold = false) {
    for (float x = kMargin; const std::string& cell : cells) {
      if (!cell.empty()) put(cell, {.x = x, .bold = bold});
      x += 150;
    }
    return skip();
  }
  // Cells where the table places them, on the line at `y`: a row's cells drawn apart from its line.
  TypedPdf& cells_at(float y, const std::vector<std::pair<float, std::string>>& cells) {
    at(y);
    for (const auto& [x, words] : cells) put(words, {.x = x});
    return *this;
  }
  // "/Stamp Do" draws a form with text at the origin.
  TypedPdf& draw(std::string_view operators) {
    contents_.back().append(operators).append("\n");
    return *this;
  }

  // Just before the first occurrence of the words.
  redline::rebuild::PdfPoint before(std::string_view words) const {
    for (size_t page = 0; page < pages.size(); ++page) {
      for (size_t item = 0; item < pages[page].items.size(); ++item) {
        const std::string& text = pages[page].items[item].text;
        if (const size_t found = text.find(words); found != text.npos) {
          return {page + 1, item, text::count_chars(text.substr(0, found))};
        }
      }
    }
    throw std::invalid_argument(text::concat("not typed: ", words));
  }
  redline::rebuild::PdfPoint after(std::string_view words) const {
    auto point = before(words);
    point.offset += text::count_chars(words);
    return point;
  }
  redline::rebuild::PdfTextEdit replace(std::string_view words, std::string text) const {
    return {before(words), after(words), std::move(text)};
  }

  std::string file() const {
    std::string widths, objects;
    for (char c = ' '; c <= '~'; ++c) widths += "600 ";
    for (int id = 3;
         const char* name : {"Courier", "Courier-Bold", "Garamond", "Garamond", "", "ABCDEF+Arial-BoldMT"}) {
      if (!*name) {
        ++id;  // the stamp's
        continue;
      }
      objects += text::concat(id++, " 0 obj <</Type/Font/Subtype/Type1/Encoding/WinAnsiEncoding/BaseFont/",
                              name, "/FirstChar 32/LastChar 126/Widths[", widths, "]>> endobj\n");
    }
    const std::string stamp = "BT /Plain 10 Tf (COPY) Tj ET";
    objects +=
        text::concat("7 0 obj <</Subtype/Form/BBox[0 0 30 10]/Resources<</Font<</Plain 3 0 R>>>>/Length ",
                     stamp.size(), ">> stream\n", stamp, "\nendstream endobj\n");
    return samples::pdf(contents_,
                        "/MediaBox[0 0 612 792]/Resources<</XObject<</Stamp 7 0 R>>"
                        "/Font<</Plain 3 0 R/Bold 4 0 R/SubsetA 5 0 R/SubsetB 6 0 R/Sans 8 0 R>>>>",
                        objects);
  }

  std::vector<redline::rebuild::PdfPage> pages;

 private:
  std::vector<std::string> contents_;
  float y_ = 0;
};

// What a PDF shows, with single blanks between the words and no empty lines.
inline std::vector<std::string> lines_shown(ByteView pdf) {
  const std::string all = samples::through({"pdftotext", {"-layout", "-", "-"}}, std::string(chars_of(pdf)));
  std::vector<std::string> lines;
  for (const std::string_view line : text::lines(all)) {
    if (!text::is_blank(line)) lines.push_back(text::join(text::words(line), " "));
  }
  return lines;
}

}
