// Cutting a document's text into passages of a size that suits detection, search and a question.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quelmor::documents {

// A passage before it is stored: whole paragraphs of one page, with a blank line between them.
struct Piece {
  std::string text;
  std::optional<uint32_t> page;  // from 1

  bool operator==(const Piece&) const = default;
};

struct Layout {
  bool paged = false;   // the pieces get page numbers
  bool reflow = false;  // line breaks fall inside paragraphs
};

// In text order. Paragraphs are packed up to 1,000 bytes; one of more than 1,600 is split at its sentences.
std::vector<Piece> chunk_with(std::span<const std::string> pages, Layout layout);

}
