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

std::string required(const Package& package, std::string_view part) {
  auto text = package.text(part);
  if (!text) throw not_usable();
  return std::move(*text);
}

std::vector<std::string_view> elements(std::string_view markup, std::string_view name) {
  const std::string start_tag = text::concat('<', name);
  const std::string end_tag = text::concat("</", name, '>');
  std::vector<std::string_view> found;
  for (size_t at = 0; (at = markup.find(start_tag, at)) != markup.npos;) {
    const size_t start = std::exchange(at, at + start_tag.size());
    if (text::starts_with(markup.substr(at), text::is_alnum)) continue;  // a longer name
    at = markup.find(end_tag, at);
    if (at == markup.npos) break;
    at += end_tag.size();
    found.push_back(markup.substr(start, at - start));
  }
  return found;
}

std::optional<std::string_view> captured(const Regex& pattern, std::string_view markup) {
  const auto match = pattern.find(markup);
  if (!match) return std::nullopt;
  return match->group(1)->text;
}

std::string rewritten(std::string_view markup, const Regex& pattern,
                      const std::function<std::string(std::string_view)>& replacement) {
  std::string result;
  size_t copied = 0;
  for (const Regex::Match& match : pattern.find_all(markup)) {
    const Regex::Group& group = *match.group(1);
    result.append(markup, copied, group.start - copied).append(replacement(group.text));
    copied = group.end;
  }
  return result.append(markup, copied);
}

void insert_at(std::string& markup, size_t place, std::string_view addition) {
  if (place == markup.npos) throw not_usable();
  markup.insert(place, addition);
}

}
