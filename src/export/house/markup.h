// The XML parts of a house-style file and of a generated document, read as trees and edited by splicing,
// so that every byte the edits do not touch stays as it was, and any prefix or quoting the file's author
// chose reads the same. A house-style file may be hostile: nothing here takes more than linear time.
#pragma once

#include <span>

#include "base/error.h"
#include "export/office.h"
#include "export/package.h"
#include "platform/xml.h"

namespace quelmor::exports::house {

inline constexpr std::string_view kDocumentPart = "word/document.xml";
inline constexpr std::string_view kStylesPart = "word/styles.xml";
inline constexpr std::string_view kWord = office::kWordNamespace;

// "house_style.not_usable": a fault of the house-style file.
AppError not_usable();

// "export.write": a fault of the generated document, or of writing the result.
AppError pour_error();

// One part, parsed. Its elements stay valid while it lives.
class Part {
 public:
  // Throws `fault` when the markup is not well-formed.
  static Part parse(std::string source, const AppError& fault);
  // A part of the house-style file; throws `not_usable` when it is missing or not well-formed.
  static Part required(const Package& package, std::string_view name);

  const std::string& source() const { return source_; }
  xml::Element root() const { return tree_.root(); }

  std::string_view markup(xml::Element element) const;
  // An element's markup with splices made inside it.
  std::string markup(xml::Element element, std::vector<xml::Splice> splices) const;
  // The whole part with the splices made; throws `pour_error` when two overlap.
  std::string spliced(std::vector<xml::Splice> splices) const;

  // Replaces an attribute's value, which the element must have.
  xml::Splice set(xml::Element element, std::string_view ns, std::string_view name,
                  std::string_view value) const;

 private:
  Part(std::string source, xml::Document tree) : source_(std::move(source)), tree_(std::move(tree)) {}

  std::string source_;
  xml::Document tree_;
};

// The generated document, whose body goes into the house-style file, and the edits that fit it there.
struct Body {
  Part document;
  xml::Element element;  // the body
  std::vector<xml::Splice> splices;
};

// New markup spells its elements with these prefixes; `declare` binds each where the markup goes in.
struct Namespace {
  std::string_view prefix;
  std::string_view uri;
};
inline constexpr Namespace kWordPrefix{"w", kWord};

// Splices that declare each prefix on the element's start tag, unless it already stands for the same
// namespace there. Throws `not_usable` when the file has given one of the prefixes another meaning.
std::vector<xml::Splice> declare(xml::Element element, std::span<const Namespace> namespaces);

// The first child or descendant with that name; absent when there is none.
std::optional<xml::Element> first(xml::Elements elements, std::string_view ns, std::string_view name);

// The attribute "val" in the word namespace, which most of Word's properties hold their value in.
std::optional<std::string_view> value_of(xml::Element element);

}
