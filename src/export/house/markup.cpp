/*
 * Reads an XML part into a tree and changes it only through splices, which are byte ranges of the
 * original source paired with replacement text. Elements supply the ranges, `set` and `declare`
 * turn them into splices, and `spliced` applies a whole batch at once. Since offsets refer to the
 * unedited source, splices from one part must not be applied to another part or to text already
 * edited.
 */
#include "export/house/markup.h"

#include "base/text.h"

namespace quelmor::exports::house {

AppError not_usable() {
  return {
      "house_style.not_usable",
      "That file cannot be used as a house style. Choose a Word document (.docx) or Word template (.dotx)."};
}

AppError pour_error() {
  return {
      "export.write",
      "The file could not be built with the house style. Try again, or remove the house style in Settings."};
}

Part Part::parse(std::string source, const AppError& fault) {
  auto tree = xml::Document::parse(source);
  if (!tree) throw fault;
  return Part(std::move(source), std::move(*tree));
}

Part Part::required(const Package& package, std::string_view name) {
  auto text = package.text(name);
  if (!text) throw not_usable();
  return parse(std::move(*text), not_usable());
}

std::string_view Part::markup(xml::Element element) const {
  const auto [begin, end] = element.range();
  return std::string_view(source_).substr(begin, end - begin);
}

// Cuts the element out by deleting what surrounds it: for a range of 100 to 250 in 1000 bytes, the
// added splices empty 0 to 100 and 250 to 1000. The caller's splices can therefore keep their
// offsets into the whole part.
std::string Part::markup(xml::Element element, std::vector<xml::Splice> splices) const {
  const auto [begin, end] = element.range();
  splices.push_back({{0, begin}, ""});
  splices.push_back({{end, source_.size()}, ""});
  return spliced(std::move(splices));
}

std::string Part::spliced(std::vector<xml::Splice> splices) const {
  auto result = xml::spliced(source_, std::move(splices));
  if (!result) throw pour_error();
  return std::move(*result);
}

xml::Splice Part::set(xml::Element element, std::string_view ns, std::string_view name,
                      std::string_view value) const {
  const auto written = element.attribute_source(ns, name);
  if (!written) throw pour_error();
  return {written->value, xml::escape(value)};
}

std::vector<xml::Splice> declare(xml::Element element, std::span<const Namespace> namespaces) {
  // Skips the "<" and the name as written, prefix included: `<w:body>` at offset 40 gives 40 + 1 +
  // 6 = 47, ahead of any attributes.
  const size_t after_name = element.start_tag().begin + 1 + element.qualified_name().size();
  std::vector<xml::Splice> declarations;
  for (const auto& [prefix, uri] : namespaces) {
    const auto bound = element.namespace_of(prefix);
    if (bound == uri) continue;
    // A default namespace declared here would move the element's unprefixed content into it.
    if (bound || prefix.empty()) throw not_usable();
    declarations.push_back(
        {{after_name, after_name}, text::concat(" xmlns:", prefix, "=\"", xml::escape(uri), '"')});
  }
  return declarations;
}

std::optional<xml::Element> first(xml::Elements elements, std::string_view ns, std::string_view name) {
  for (const xml::Element element : elements) {
    if (element.is(ns, name)) return element;
  }
  return std::nullopt;
}

std::optional<std::string_view> value_of(xml::Element element) {
  return element.attribute(kWord, "val");
}

}
