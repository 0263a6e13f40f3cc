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

constexpr std::string_view kBodyEnd = "</w:body>";
constexpr size_t kNowhere = std::string_view::npos;

bool usable(const Package& package) {
  const auto types = package.text(office::kContentTypesPart);
  const auto document = package.text(kDocumentPart);
  // A document type declaration can name outside files, and would travel to whoever gets an export.
  const auto declares_type = [](const zip::Entry& part) {
    return (part.name.ends_with(".xml") || part.name.ends_with(".rels")) && contains(part.data, "<!DOCTYPE");
  };
  return types && !contains(*types, "macroEnabled") && document &&
         contains(*document, office::kWordNamespace) && contains(*document, "<w:body") &&
         std::ranges::none_of(package.parts(), declares_type);
}

Package open(ByteView file) {
  auto package = Package::read(file);
  if (!package || !usable(*package)) throw not_usable();
  return std::move(*package);
}

std::string theme_of(const Package& package) {
  for (const zip::Entry& part : package.parts()) {
    if (part.name.starts_with("word/theme/")) return package.text(part.name).value_or("");
  }
  return {};
}

bool is_header_with_picture(const zip::Entry& part) {
  return part.name.starts_with("word/header") && text::is_utf8(part.data) &&
         (contains(part.data, "<w:drawing") || contains(part.data, "<w:pict"));
}

// Without its section properties, and without ids that could collide with those of the house's headers.
std::string body_of(const Package& generated) {
  static const Regex kParagraphId(R"re( w14:paraId="[^"]*")re");
  constexpr std::string_view kBodyStart = "<w:body>";
  const std::string document = generated.text(kDocumentPart).value_or("");
  size_t start = document.find(kBodyStart);
  if (start == kNowhere) throw pour_error();
  start += kBodyStart.size();
  size_t end = document.rfind("<w:sectPr");
  if (end == kNowhere) end = document.rfind(kBodyEnd);
  if (end == kNowhere || end < start) throw pour_error();
  return kParagraphId.replace_all(std::string_view(document).substr(start, end - start), "");
}

// The section properties that are a child of the body, whole: a tracked change of the page setup keeps the
// earlier ones inside them. Empty when the last ones belong to a paragraph.
std::string_view section_of(std::string_view content) {
  static const Regex kTag(R"(</?w:sectPr\b[^<>]*+>)");
  const Regex::Subject subject(content);
  size_t depth = 0, start = 0, end = 0;
  while (const auto tag = kTag.find(subject, end)) {
    if (depth == 0) start = tag->start;
    if (tag->text.starts_with("</")) {
      if (depth-- == 0) return {};
    } else if (!tag->text.ends_with("/>")) {
      ++depth;
    }
    end = tag->end;
  }
  if (depth > 0 || contains(content.substr(end), "</")) return {};
  return content.substr(start, end - start);
}

// In twips; nothing when the section does not say.
std::optional<int64_t> text_width(std::string_view section) {
  const auto measure = [&](std::string_view element, std::string_view attribute) {
    const Regex pattern(text::concat("<w:", element, R"(\b[^<>]*\bw:)", attribute, R"re(="(\d+)")re"));
    return text::to_number<int32_t>(captured(pattern, section).value_or(""));
  };
  const auto page = measure("pgSz", "w"), left = measure("pgMar", "left"), right = measure("pgMar", "right");
  if (!page || !left || !right) return std::nullopt;
  return int64_t{*page} - *left - *right;
}

// A table wider than the house's text would run off the paper, so it takes the text's width instead.
std::string with_tables_fitted(std::string_view body, std::string_view section) {
  static const Regex kTableWidth(R"re(<w:tblW w:w="(\d+" w:type="dxa)")re");
  const auto room = text_width(section);
  return rewritten(body, kTableWidth, [&](std::string_view width) {
    const bool too_wide = room && text::to_number<int64_t>(width.substr(0, width.find('"'))) > room;
    return std::string(too_wide ? R"(5000" w:type="pct)" : width);  // fiftieths of a percent
  });
}

void replace_body(Package& house, std::string_view body) {
  const std::string part = required(house, kDocumentPart);
  const std::string_view document = part;
  const size_t tag_end = document.find('>', document.find("<w:body"));
  const size_t end = document.rfind(kBodyEnd);
  if (tag_end == kNowhere || end == kNowhere || end <= tag_end) throw not_usable();
  const size_t start = tag_end + 1;
  const std::string_view section = section_of(document.substr(start, end - start));
  house.set(kDocumentPart, text::concat(document.substr(0, start), with_tables_fitted(body, section), section,
                                        document.substr(end)));
}

void mark_as_document(Package& house) {
  house.set(office::kContentTypesPart,
            text::replace_all(required(house, office::kContentTypesPart),
                              "wordprocessingml.template.main+xml", "wordprocessingml.document.main+xml"));
}

// It would show the house's sample text.
void remove_thumbnail(Package& house) {
  static const Regex kRelationship(R"(<Relationship (?=[^<>]*Target="/?docProps/thumbnail\.jpeg")[^<>]*/>)");
  constexpr std::string_view kRootRelationships = "_rels/.rels";
  house.remove("docProps/thumbnail.jpeg");
  if (const auto relationships = house.text(kRootRelationships)) {
    house.set(kRootRelationships, kRelationship.replace_all(*relationships, ""));
  }
}

}

Summary check(ByteView file) {
  if (file.size() > kMaxFileBytes) throw not_usable();
  const Package package = open(file);
  const std::string document = required(package, kDocumentPart);
  const std::string styles = package.text(kStylesPart).value_or("");
  const std::string theme = theme_of(package);
  // Whatever would keep an export from being poured into it, such as a missing styles part, is found
  // now rather than at every export.
  try {
    house::apply(file, docx_with({}));
  } catch (const AppError&) {
    throw not_usable();
  }
  return {.body_font = style_font(styles, "Normal", theme, "minor"),
          .heading_font = style_font(styles, "heading 1", theme, "major"),
          .header = contains(document, "<w:headerReference"),
          .footer = contains(document, "<w:footerReference"),
          .logo = std::ranges::any_of(package.parts(), is_header_with_picture)};
}

Bytes apply(ByteView file, ByteView generated_file) {
  Package house = open(file);
  const auto generated = Package::read(generated_file);
  if (!generated) throw pour_error();

  std::string body = body_of(*generated);
  body = merge_styles(house, body, generated->text(kStylesPart).value_or(""));
  body = merge_numbering(house, body, generated->text(kNumberingPart).value_or(""));
  replace_body(house, body);
  mark_as_document(house);
  remove_thumbnail(house);

  auto poured = house.write();
  if (!poured) throw pour_error();
  return std::move(*poured);
}

}
