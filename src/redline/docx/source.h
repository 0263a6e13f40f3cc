// A Word document, opened: its package, its main part, and the text model that reading and writing share.
#pragma once

#include "export/office.h"
#include "platform/xml.h"

namespace quelmor::redline::docx {

inline constexpr std::string_view kMainPart = "word/document.xml";  // where the package does not say
inline constexpr std::string_view kWord = exports::office::kWordNamespace;
// The same markup in the strict form of the standard, which is read as if it were in the usual one.
inline constexpr std::string_view kStrictWord = "http://purl.oclc.org/ooxml/wordprocessingml/main";

AppError not_word();
AppError edit_does_not_fit();
AppError edit_in_a_field();

struct Source {
  static Source open(ByteView file);

  std::string_view markup_of(xml::Element element) const {
    return std::string_view(markup).substr(element.range().begin,
                                           element.range().end - element.range().begin);
  }

  // The main part's markup as `markup` holds it, ready to be stored again.
  std::string stored(std::string markup) const;

  exports::Package package;
  std::string main_part;  // its name, as the package's relationships give it
  bool strict = false;    // written in the strict form
  std::string markup;     // in the usual form
  xml::Document tree;
  std::vector<xml::Element> paragraphs;  // in document order
};

// One element's share of a paragraph's text.
struct Piece {
  std::string_view text;
  size_t start;  // characters of the paragraph
  size_t end;
  xml::Element element;
  xml::Element run;  // the nearest above it, whose formatting it has
  // The child of the outermost run that holds it: the element itself, unless it is nested, as ruby text is.
  xml::Element holder;
  // What a field, such as the author or a date, shows: Word writes it anew, and an edit there is lost.
  bool in_field_result = false;
};

std::vector<Piece> pieces(xml::Element paragraph);
std::string text_of(std::span<const Piece> pieces);

}
