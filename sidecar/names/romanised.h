// A text with its Cyrillic and Greek words written in Latin letters, so that the name finder, whose
// lists hold names in their Latin spellings and whose rules read capitals, reads "Иван Петров" as it
// reads "Ivan Petrov". Every other character stays as it is, and every offset into the Latin text that
// falls on the edge of a word leads back to the same edge in the original.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelmor::sidecar {

class Romanised {
 public:
  // Nothing when the text holds no Cyrillic or Greek letter, at the cost of one pass over it.
  static std::optional<Romanised> of(std::string_view text);

  const std::string& text() const { return text_; }

  // Whether the byte at `offset` of the Latin text was written in another script.
  bool romanised(size_t offset) const;

  // The original offset of a word's first byte, and of the byte just past its last. An offset inside a
  // romanised word leads to the original word's start, or its end.
  size_t original_start(size_t offset) const;
  size_t original_end(size_t offset) const;

 private:
  struct Run {
    size_t latin_start, latin_end;  // in text_
    size_t start, end;              // in the original
  };

  const Run* run_before(size_t offset) const;

  std::string text_;
  std::vector<Run> runs_;  // the romanised words, in order
};

}
