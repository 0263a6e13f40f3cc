// Whether two names can be one person's.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "models/entity.h"

namespace quelmor::dict::names {

// A name as it is compared. Any PersonName converts to one; keep it when it is compared with many.
struct NameKeys {
  struct Part {
    explicit Part(std::string_view written);

    std::string key;
    std::optional<char32_t> letter;  // its first, as a capital
    bool is_initial;
    std::span<const std::string_view> nicknames;
  };
  enum class TitleKind : uint8_t { None, Masculine, Feminine };

  NameKeys(const PersonName& name);

  bool has_given() const { return first && !first->is_initial; }
  bool is_full() const { return has_given() && last && !last->is_initial; }
  bool is_first_only() const { return first && middles.empty() && !last; }

  std::optional<Part> first;
  std::vector<Part> middles;
  std::optional<Part> last;
  std::optional<Part> last_word;  // set together with `last`
  std::string_view generation;    // "jr", "iii" or empty
  TitleKind title_kind = TitleKind::None;
};

// Nothing in either name speaks against the other, and they have enough in common: "J. Smith", "Mr Smith",
// "Johnny" and "John S." are each consistent with "John Smith", but "John Smith Jr." is not.
bool consistent(const NameKeys& a, const NameKeys& b);

// A part that both names have differs.
bool clash(const NameKeys& a, const NameKeys& b);

}
