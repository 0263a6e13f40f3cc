// Telling names from the language of contracts.
#pragma once

#include <string>
#include <string_view>

#include "dict/filters/context.h"

namespace quelmor::dict::filters {

// A role, a committee, a law or the like that gets taken for a name. Letter case, surrounding punctuation and
// a final "s" do not matter.
bool is_never_a_name(std::string_view text);

// Holds a digit or a sign that no name has, or only abstract contract language.
bool not_a_name(std::string_view text);

// A piece of a sentence, a long phrase or a product.
bool not_shaped_like_a_name(std::string_view text);

// Made only of words from the document's defined terms or, when strict, of contract words and public places.
bool only_document_words(std::string_view text, const DetectContext& context, bool strict);

// "Legal", "Sales Operations"
bool only_department_words(std::string_view text);

}
