/*
 * Finds which font a named style uses, and fits the generated body to the house's styles. Both
 * start from `styles_in`, which gathers the styles of a part, and `named`, which matches them by
 * name instead of id. `merge_styles` maps each heading or quote style in use to a house style or
 * to a copy added to the house, then queues splices that rewrite the body's references.
 */
#include "export/house/styles.h"

#include <map>

#include "base/lists.h"
#include "base/text.h"
#include "export/docx/styles.h"

namespace quelmor::exports::house {
namespace {

using text::concat;

// The views and the element belong to the part that was read, so a `Style` must not outlive it.
struct Style {
  std::string_view id;
  std::string_view name;
  xml::Element element;
};

std::vector<Style> styles_in(const Part& styles) {
  std::vector<Style> found;
  for (const xml::Element element : styles.root().children()) {
    if (!element.is(kWord, "style")) continue;
    const auto id = element.attribute(kWord, "styleId");
    const auto name = element.child(kWord, "name");
    // A style without an id cannot be referred to and is dropped; one without a name is kept with
    // an empty name, because its id still counts as taken.
    if (id) found.push_back({*id, name ? value_of(*name).value_or("") : "", element});
  }
  return found;
}

const Style* named(const std::vector<Style>& styles, std::string_view name) {
  // Case is ignored for ASCII letters, so "Heading 1" finds "heading 1". The first match wins, and
  // the pointer leads into the caller's vector.
  const auto style = std::ranges::find(styles, text::ascii_lower(name),
                                       [](const Style& each) { return text::ascii_lower(each.name); });
  return style == styles.end() ? nullptr : &*style;
}

std::optional<std::string_view> explicit_font(xml::Element element) {
  for (const xml::Element fonts : element.descendants()) {
    // An `rFonts` that names only theme fonts has no "ascii" value, so it is passed over and the
    // caller can fall back.
    if (!fonts.is(kWord, "rFonts")) continue;
    if (const auto font = fonts.attribute(kWord, "ascii"); font && !font->empty()) return font;
  }
  return std::nullopt;
}

std::optional<std::string_view> default_font(const Part& styles) {
  const auto defaults = styles.root().child(kWord, "docDefaults");
  return defaults ? explicit_font(*defaults) : std::nullopt;
}

std::optional<std::string_view> theme_font(const std::optional<Part>& theme, std::string_view kind) {
  if (!theme) return std::nullopt;
  const auto fonts = first(theme->root().descendants(), office::kDrawingNamespace, concat(kind, "Font"));
  const auto latin = fonts ? fonts->child(office::kDrawingNamespace, "latin") : std::nullopt;
  const auto typeface = latin ? latin->attribute("typeface") : std::nullopt;
  return typeface && !typeface->empty() ? typeface : std::nullopt;
}

}

std::optional<std::string> style_font(const std::optional<Part>& styles, std::string_view name,
                                      const std::optional<Part>& theme, std::string_view kind) {
  std::optional<std::string_view> font;
  if (styles) {
    const std::vector<Style> all = styles_in(*styles);
    const Style* style = named(all, name);
    if (style) font = explicit_font(style->element);
    // The document defaults apply when the style is absent or is "Normal". Another style that
    // exists but names no font skips them: a "heading 1" without one goes straight to the theme
    // font of the given kind.
    if (!font && (!style || name == "Normal")) font = default_font(*styles);
  }
  if (!font) font = theme_font(theme, kind);
  return std::optional<std::string>(font);
}

void merge_styles(Package& house, Body& body, const std::optional<Part>& generated_styles) {
  const Part part = Part::required(house, kStylesPart);
  const std::vector<Style> own = styles_in(part);
  const std::vector<Style> generated = generated_styles ? styles_in(*generated_styles) : std::vector<Style>{};

  std::vector<xml::Element> references;
  for (const xml::Element element : body.element.descendants()) {
    if (element.is(kWord, "pStyle") && value_of(element)) references.push_back(element);
  }
  const auto referenced = [&](std::string_view id) {
    return std::ranges::any_of(references, [&](xml::Element reference) { return value_of(reference) == id; });
  };

  std::map<std::string, std::string, std::less<>> new_ids;
  std::string copies;
  const auto merge = [&](std::string_view id, std::string_view name) {
    // Styles that the body does not use are neither mapped nor copied.
    if (!referenced(id)) return;
    if (const Style* same = named(own, name)) {
      // A house style of the same name wins, so the text takes on the house's look even where the
      // ids differ.
      new_ids[std::string(id)] = same->id;
    } else if (const auto style = std::ranges::find(generated, id, &Style::id); style != generated.end()) {
      // The name is free but the id may not be: if the house uses "Heading1" for a style with
      // another name, the copy becomes "QuelmorHeading1".
      const std::string new_id = concat(lists::contains(own, id, &Style::id) ? "Quelmor" : "", id);
      new_ids[std::string(id)] = new_id;
      copies += generated_styles->markup(style->element,
                                         {generated_styles->set(style->element, kWord, "styleId", new_id)});
    }
  };
  for (const auto& [id, name] : docx::kHeadingStyles) merge(id, name);
  merge(docx::kQuoteStyle.id, docx::kQuoteStyle.name);

  // When the house already has every style needed, its styles part is not rewritten.
  if (!copies.empty()) {
    std::vector<xml::Splice> splices = declare(part.root(), std::array{kWordPrefix});
    splices.push_back(xml::append_to(part.source(), part.root(), std::move(copies)));
    house.set(kStylesPart, part.spliced(std::move(splices)));
  }
  for (const xml::Element reference : references) {
    // A style outside the heading and quote set has no mapping, and its reference keeps its id.
    if (const auto mapped = new_ids.find(*value_of(reference)); mapped != new_ids.end()) {
      body.splices.push_back(body.document.set(reference, kWord, "val", mapped->second));
    }
  }
}

}
