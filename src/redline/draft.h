// A request's message before it is final. Some of it is cut out of longer texts, and half a name is not
// recognised as a name, so terms are looked for in the uncut texts first.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "models/entity.h"

namespace quelmor::redline {

// A sensitive stretch, in bytes.
struct Term {
  size_t start = 0;
  size_t end = 0;
  EntityType type = EntityType::Misc;
};

class Draft {
 public:
  // Where the user cut, a term's part stays and is replaced. Where a length limit cut, the part is dropped.
  enum class Cut { BySelection, ToLength };

  struct Excerpt {
    size_t source = 0;  // which uncut text
    size_t start = 0;
    size_t end = 0;
    Cut at_start = Cut::BySelection;
    Cut at_end = Cut::BySelection;
  };

  // Returns its number. It must be canonical.
  size_t add_uncut(std::string text);
  const std::vector<std::string>& uncut() const { return uncut_; }

  void add(std::string_view text);
  void add(const Excerpt& excerpt) { parts_.emplace_back(excerpt); }

  struct Message {
    std::string text;         // canonical
    std::vector<Term> terms;  // what it holds of the uncut texts' terms, in order; none may leave
  };

  // `terms` has a list for each uncut text, in text order.
  Message finish(std::span<const std::vector<Term>> terms) const;

 private:
  std::vector<std::string> uncut_;
  std::vector<std::variant<std::string, Excerpt>> parts_;
};

}
