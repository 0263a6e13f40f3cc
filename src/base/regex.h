// Regular expressions over UTF-8, in PCRE2's syntax. \w, \d, \s and \b know Unicode, and $ matches only
// at the very end. Offsets are bytes.
//
// When the engine gives up, a search throws "dict.pattern". It never reads as "no match", because a
// sensitive term that was not matched leaves the computer.
#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelmor {

// A Regex may be shared between threads. Compile it once: `static const Regex kDigits(R"(\d+)");`
class Regex {
 public:
  // A text that was checked to be UTF-8. Any text converts to one; make it yourself before a loop of
  // searches in one text, or each of them checks it again.
  class Subject {
   public:
    template <std::convertible_to<std::string_view> Text>
    Subject(const Text& text) : text_(checked(text)) {}
    std::string_view text() const { return text_; }

   private:
    static std::string_view checked(std::string_view text);
    std::string_view text_;
  };

  // A stretch of the subject, which must outlive it.
  struct Group {
    std::string_view text;
    size_t start;
    size_t end;
  };

  struct Match : Group {
    // Numbered from 1; absent when the group took no part in the match.
    const std::optional<Group>& group(size_t number) const { return groups.at(number - 1); }

    std::vector<std::optional<Group>> groups;
  };

  // Throws std::invalid_argument for a malformed pattern.
  explicit Regex(std::string_view pattern);

  bool is_match(Subject subject) const { return find(subject).has_value(); }

  // The first match at or after `from`. Anchors and look-behinds still see the text before it.
  std::optional<Match> find(Subject subject, size_t from = 0) const;

  // The matches that do not overlap, from left to right.
  std::vector<Match> find_all(Subject subject) const;

  // The replacement is taken literally.
  std::string replace_all(Subject subject, std::string_view replacement) const;

 private:
  struct Compiled;
  std::shared_ptr<const Compiled> compiled_;
};

}
