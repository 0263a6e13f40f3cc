#include "export/house/styles.h"

#include <map>

#include "base/lists.h"
#include "base/text.h"
#include "export/docx/styles.h"
#include "export/house/markup.h"

namespace quelmor::exports::house {
namespace {

using text::concat;

struct Style {
  std::string_view id;
  std::string_view name;
  std::string_view block;
};

std::vector<Style> styles_in(std::string_view styles) {
  static const Regex kId(R"re(w:styleId="([^"]*)")re");
  static const Regex kName(R"re(<w:name w:val="([^"]*)")re");
  std::vector<Style> found;
  for (const std::string_view block : elements(styles, "w:style")) {
    if (const auto id = captured(kId, block.substr(0, block.find('>')))) {
      found.push_back({*id, captured(kName, block).value_or(""), block});
    }
  }
  return found;
}

const Style* named(const std::vector<Style>& styles, std::string_view name) {
  const auto style = std::ranges::find(styles, text::ascii_lower(name),
                                       [](const Style& each) { return text::ascii_lower(each.name); });
  return style == styles.end() ? nullptr : &*style;
}

std::optional<std::string_view> explicit_font(std::string_view markup) {
  static const Regex kFont(R"re(<w:rFonts\b[^<>]*\bw:ascii="([^"]+)")re");
  return captured(kFont, markup);
}

std::optional<std::string_view> default_font(std::string_view styles) {
  const auto defaults = elements(styles, "w:docDefaults");
  return defaults.empty() ? std::nullopt : explicit_font(defaults.front());
}

std::optional<std::string_view> theme_font(std::string_view theme, std::string_view kind) {
  static const Regex kLatin(R"re(<a:latin typeface="([^"]+)")re");
  const size_t fonts = theme.find(concat("<a:", kind, "Font>"));
  return fonts == theme.npos ? std::nullopt : captured(kLatin, theme.substr(fonts));
}

}

std::optional<std::string> style_font(std::string_view styles, std::string_view name, std::string_view theme,
                                      std::string_view kind) {
  const std::vector<Style> all = styles_in(styles);
  const Style* style = named(all, name);
  std::optional<std::string_view> font;
  if (style) font = explicit_font(style->block);
  if (!font && (!style || name == "Normal")) font = default_font(styles);
  if (!font) font = theme_font(theme, kind);
  return std::optional<std::string>(font);
}

std::string merge_styles(Package& house, std::string_view body, std::string_view generated_styles) {
  static const Regex kReference(R"re(<w:pStyle w:val="([^"]*)")re");
  std::string part = required(house, kStylesPart);
  const std::vector<Style> own = styles_in(part);
  const std::vector<Style> generated = styles_in(generated_styles);

  std::map<std::string_view, std::string> new_ids;
  std::string copies;
  const auto merge = [&](std::string_view id, std::string_view name) {
    if (!text::contains(body, concat(R"(<w:pStyle w:val=")", id, '"'))) return;
    if (const Style* same = named(own, name)) {
      new_ids[id] = same->id;
    } else if (const auto style = std::ranges::find(generated, id, &Style::id); style != generated.end()) {
      new_ids[id] = concat(lists::contains(own, id, &Style::id) ? "Quelmor" : "", id);
      copies +=
          std::string(style->block).replace(text::offset_in(style->block, style->id), id.size(), new_ids[id]);
    }
  };
  for (const auto& [id, name] : docx::kHeadingStyles) merge(id, name);
  merge(docx::kQuoteStyle.id, docx::kQuoteStyle.name);

  if (!copies.empty()) insert_at(part, part.rfind("</w:styles>"), copies);
  house.set(kStylesPart, std::move(part));
  return rewritten(body, kReference, [&](std::string_view id) {
    const auto mapped = new_ids.find(id);
    return mapped == new_ids.end() ? std::string(id) : mapped->second;
  });
}

}
