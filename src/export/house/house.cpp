#include "export/house.h"

#include "base/text.h"
#include "export/docx.h"
#include "export/house/markup.h"
#include "export/house/numbering.h"
#include "export/house/styles.h"
#include "export/office.h"

namespace quelmor::exports::house {
namespace {

using text::contains;

bool is_markup(const zip::Entry& part) {
  return part.name.ends_with(".xml") || part.name.ends_with(".rels");
}

// The parts that pouring reads or edits; each must be well-formed where the file has it.
constexpr std::string_view kEditedParts[] = {
    office::kContentTypesPart,     kDocumentPart, kStylesPart, kNumberingPart, "_rels/.rels",
    "word/_rels/document.xml.rels"};

// A document type declaration can name outside files, and would travel to whoever gets an export.
bool usable(const Package& package) {
  const auto types = package.text(office::kContentTypesPart);
  const auto document = package.text(kDocumentPart);
  if (!types || contains(*types, "macroEnabled") || !document) return false;
  const auto tree = xml::Document::parse(*document);
  const auto sound = [&](const zip::Entry& part) {
    if (std::ranges::find(kEditedParts, part.name) != std::end(kEditedParts)) {
      return xml::Document::parse(part.data).has_value();
    }
    return !is_markup(part) || !contains(part.data, "<!DOCTYPE");
  };
  return tree && tree->root().is(kWord, "document") && tree->root().child(kWord, "body") &&
         std::ranges::all_of(package.parts(), sound);
}

Package open(ByteView file) {
  auto package = Package::read(file);
  if (!package || !usable(*package)) throw not_usable();
  return std::move(*package);
}

// A part that the file may lack; throws `not_usable` when it is there but broken.
std::optional<Part> optional_part(const Package& package, std::string_view name) {
  auto text = package.text(name);
  return text ? std::optional(Part::parse(std::move(*text), not_usable())) : std::nullopt;
}

// A broken theme costs only its fonts.
std::optional<Part> theme_of(const Package& package) {
  for (const zip::Entry& part : package.parts()) {
    if (!part.name.starts_with("word/theme/")) continue;
    auto text = package.text(part.name);
    if (!text || !xml::Document::parse(*text)) return std::nullopt;
    return Part::parse(std::move(*text), not_usable());
  }
  return std::nullopt;
}

bool has(const Part& part, std::string_view name) {
  return first(part.root().descendants(), kWord, name).has_value();
}

bool is_header_with_picture(const Package& package, const zip::Entry& entry) {
  if (!entry.name.starts_with("word/header")) return false;
  auto text = package.text(entry.name);
  const auto tree = text ? xml::Document::parse(*text) : std::nullopt;
  return tree && std::ranges::any_of(tree->root().descendants(), [](xml::Element element) {
           return element.is(kWord, "drawing") || element.is(kWord, "pict");
         });
}

Body body_of(const Package& generated) {
  auto text = generated.text(kDocumentPart);
  if (!text) throw pour_error();
  Part document = Part::parse(std::move(*text), pour_error());
  const auto body = document.root().child(kWord, "body");
  if (!body || !body->content()) throw pour_error();
  return {std::move(document), *body, {}};
}

// The body's own section properties, whole: a tracked change of the page setup keeps the earlier ones inside
// them. Absent when the last ones belong to a paragraph.
std::optional<xml::Element> section_of(xml::Element body) {
  std::optional<xml::Element> last;
  for (const xml::Element child : body.children()) last = child;
  return last && last->is(kWord, "sectPr") ? last : std::nullopt;
}

// In twips; nothing when the section does not say.
std::optional<int64_t> text_width(std::optional<xml::Element> section) {
  const auto measure = [&](std::string_view element, std::string_view attribute) -> std::optional<int32_t> {
    const auto found = section ? section->child(kWord, element) : std::nullopt;
    const auto value = found ? found->attribute(kWord, attribute) : std::nullopt;
    return value ? text::to_number<int32_t>(*value) : std::nullopt;
  };
  const auto page = measure("pgSz", "w"), left = measure("pgMar", "left"), right = measure("pgMar", "right");
  if (!page || !left || !right) return std::nullopt;
  return int64_t{*page} - *left - *right;
}

// A table wider than the house's text would run off the paper, so it takes the text's width instead.
void fit_tables(Body& body, std::optional<int64_t> room) {
  if (!room) return;
  for (const xml::Element width : body.element.descendants()) {
    if (!width.is(kWord, "tblW") || width.attribute(kWord, "type") != "dxa") continue;
    const auto twips = text::to_number<int64_t>(width.attribute(kWord, "w").value_or(""));
    if (!twips || *twips <= *room) continue;
    body.splices.push_back(body.document.set(width, kWord, "w", "5000"));  // fiftieths of a percent
    body.splices.push_back(body.document.set(width, kWord, "type", "pct"));
  }
}

// The generated body, less its own section properties, with the edits made.
std::string poured(Body& body) {
  const xml::ByteRange content = *body.element.content();
  const auto section = section_of(body.element);
  body.splices.push_back({{0, content.begin}, ""});
  body.splices.push_back(
      {{section ? section->range().begin : content.end, body.document.source().size()}, ""});
  return body.document.spliced(std::move(body.splices));
}

// The namespaces that the generated body's markup spells, as its root declares them.
std::vector<Namespace> namespaces_of(const Body& body) {
  std::vector<Namespace> namespaces;
  for (const auto& [prefix, uri] : body.document.root().declarations()) {
    if (!prefix.empty()) namespaces.push_back({prefix, uri});
  }
  return namespaces;
}

void mark_as_document(Package& house) {
  constexpr std::string_view kTemplate = "wordprocessingml.template.main+xml";
  const Part types = Part::required(house, office::kContentTypesPart);
  std::vector<xml::Splice> splices;
  for (const xml::Element type : types.root().children()) {
    const auto content_type = type.attribute("ContentType");
    if (!content_type || !contains(*content_type, kTemplate)) continue;
    splices.push_back(
        types.set(type, "", "ContentType",
                  text::replace_all(*content_type, kTemplate, "wordprocessingml.document.main+xml")));
  }
  house.set(office::kContentTypesPart, types.spliced(std::move(splices)));
}

// It would show the house's sample text.
void remove_thumbnail(Package& house) {
  constexpr std::string_view kRootRelationships = "_rels/.rels";
  house.remove("docProps/thumbnail.jpeg");
  const auto relationships = optional_part(house, kRootRelationships);
  if (!relationships) return;
  std::vector<xml::Splice> splices;
  for (const xml::Element relationship : relationships->root().children()) {
    const auto target = relationship.attribute("Target");
    if (target == "docProps/thumbnail.jpeg" || target == "/docProps/thumbnail.jpeg") {
      splices.push_back({relationship.range(), ""});
    }
  }
  house.set(kRootRelationships, relationships->spliced(std::move(splices)));
}

}

Summary check(ByteView file) {
  if (file.size() > kMaxFileBytes) throw not_usable();
  const Package package = open(file);
  const Part document = Part::required(package, kDocumentPart);
  const std::optional<Part> styles = optional_part(package, kStylesPart);
  const std::optional<Part> theme = theme_of(package);
  // Whatever would keep an export from being poured into it, such as a missing styles part, is found
  // now rather than at every export.
  try {
    house::apply(file, docx_with({}));
  } catch (const AppError&) {
    throw not_usable();
  }
  return {.body_font = style_font(styles, "Normal", theme, "minor"),
          .heading_font = style_font(styles, "heading 1", theme, "major"),
          .header = has(document, "headerReference"),
          .footer = has(document, "footerReference"),
          .logo = std::ranges::any_of(package.parts(), [&](const zip::Entry& part) {
            return is_header_with_picture(package, part);
          })};
}

Bytes apply(ByteView file, ByteView generated_file) {
  Package house = open(file);
  const auto generated = Package::read(generated_file);
  if (!generated) throw pour_error();
  const auto generated_part = [&](std::string_view name) {
    auto text = generated->text(name);
    return text ? std::optional(Part::parse(std::move(*text), pour_error())) : std::nullopt;
  };

  const Part document = Part::required(house, kDocumentPart);
  const xml::Element house_body = *document.root().child(kWord, "body");
  const auto house_section = section_of(house_body);

  Body body = body_of(*generated);
  merge_styles(house, body, generated_part(kStylesPart));
  merge_numbering(house, body, generated_part(kNumberingPart));
  fit_tables(body, text_width(house_section));
  const std::vector<Namespace> namespaces = namespaces_of(body);
  std::string content = poured(body);

  // The house's own section properties stay where they are, after the new content.
  std::vector<xml::Splice> splices = declare(house_body, namespaces);
  if (const auto old = house_body.content()) {
    splices.push_back(
        {{old->begin, house_section ? house_section->range().begin : old->end}, std::move(content)});
  } else {
    splices.push_back(xml::append_to(document.source(), house_body, std::move(content)));
  }
  house.set(kDocumentPart, document.spliced(std::move(splices)));
  mark_as_document(house);
  remove_thumbnail(house);

  auto poured_file = house.write();
  if (!poured_file) throw pour_error();
  return std::move(*poured_file);
}

}
