// What a provider is told about one passage: the text around it, the definitions it uses, and the change.
// A blank instruction throws "redline.empty"; a passage that is blank or not there, "redline.edit".
#pragma once

#include <span>

#include "redline/draft.h"

namespace quelmor::redline {

struct Composed {
  Draft draft;
  std::string passage;  // as it stands in the document
};

// The characters [start, end) of one of a Word document's paragraphs.
Composed compose(std::span<const std::string> paragraphs, size_t index, size_t start, size_t end,
                 std::string_view instruction);

// `before`, `passage` and `after` follow each other in the document, whose stored passages are `chunks`.
Composed compose_pdf(std::span<const std::string> chunks, std::string_view passage, std::string_view before,
                     std::string_view after, std::string_view instruction);

}
