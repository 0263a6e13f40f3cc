#include "names/lone_words.h"

#include <stdexcept>

#include "base/text.h"
#include "embedded/names.h"

namespace quelmor::service {

LoneWords::LoneWords() {
  std::optional<Section> section;
  for (const std::string_view line : text::lines(embedded::lone_words_txt())) {
    if (line.starts_with('#')) continue;
    if (line.starts_with('[')) {
      const std::string_view name = text::trim(line, [](char32_t c) { return c == '[' || c == ']'; });
      section = name == "function"   ? std::optional(Section::Function)
                : name == "greeting" ? std::optional(Section::Greeting)
                : name == "calendar" ? std::optional(Section::Calendar)
                : name == "form_label"
                    ? std::optional(Section::FormLabel)
                    : throw std::logic_error(text::concat("lone_words.txt has an unknown section ", name));
      continue;
    }
    for (const std::string_view word : text::split(line, ",")) {
      const std::string_view entry = text::trim(word);
      if (!entry.empty() && section) sections_.try_emplace(std::string(entry), *section);
    }
  }
}

std::optional<LoneWords::Section> LoneWords::section_of(const std::string& key) const {
  const auto found = sections_.find(key);
  return found == sections_.end() ? std::nullopt : std::optional(found->second);
}

}
