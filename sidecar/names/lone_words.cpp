#include "names/lone_words.h"

#include <map>
#include <stdexcept>

#include "base/text.h"
#include "embedded/names.h"
#include "lexicon/languages.h"

namespace quelmor::service {

LoneWords::LoneWords() {
  std::optional<Section> section;
  for (const std::string_view line : text::lines(embedded::lone_words_txt())) {
    if (line.starts_with('#')) continue;
    if (line.starts_with('[')) {
      const std::string_view name = text::trim(line, [](char32_t c) { return c == '[' || c == ']'; });
      static const std::map<std::string_view, Section> kSections{{"function", Section::Function},
                                                                 {"greeting", Section::Greeting},
                                                                 {"calendar", Section::Calendar},
                                                                 {"form_label", Section::FormLabel},
                                                                 {"legal", Section::Legal}};
      const auto found = kSections.find(name);
      if (found == kSections.end()) {
        throw std::logic_error(text::concat("lone_words.txt has an unknown section ", name));
      }
      section = found->second;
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
  if (found != sections_.end()) return found->second;
  // The small words that the core's detection knows of each language, with the calendar of its locale.
  if (dict::languages::is_function_word(key)) return Section::Function;
  if (dict::languages::is_calendar_word(key)) return Section::Calendar;
  if (dict::languages::is_letter_word(key) || dict::languages::is_call_word(key)) return Section::Greeting;
  return std::nullopt;
}

}
