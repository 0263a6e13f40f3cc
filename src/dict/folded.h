// Searching a text for matching keys.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "models/span.h"

namespace quelmor::dict {

// Whether the bytes have neither a letter nor a number before them or after them.
bool on_word_boundary(std::string_view text, size_t start, size_t end);

// A text folded as keys are, which remembers where each character came from. A run of white space folds to
// one blank. The text must outlive it and should be canonical, since it is not normalised here.
class Folded {
 public:
  struct Occurrence {
    std::string_view written;  // a view into the text as it was given
    bool whole_word;
  };

  explicit Folded(std::string_view text);

  std::string_view text() const { return folded_; }

  // What folded to these bytes; absent when they begin or end inside what one character folded to.
  std::optional<std::string_view> written(size_t start, size_t end) const;

  // Whether a word begins at this offset inside a run of letters of the text as given: "AcmeHoldings" at
  // "H". Never inside what one character folded to.
  bool begins_word_inside(size_t at) const;

  // From left to right and without overlap, also inside longer words. The empty key is found nowhere.
  std::vector<Occurrence> find_all(std::string_view key) const;

 private:
  static constexpr uint32_t kInside = UINT32_MAX;

  // For one offset of the folded text, the offsets of the given text at which the character after it starts
  // and the character before it ends. They differ where something invisible lay between the two.
  struct Origin {
    uint32_t start = kInside;
    uint32_t end = kInside;
  };

  std::string_view given_;
  std::string folded_;
  std::vector<Origin> origins_;
};

// Every occurrence of the always-replace terms, term by term, also inside longer words.
std::vector<Span> list_spans(std::string_view text, std::span<const std::string> terms);

}
