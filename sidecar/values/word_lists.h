// The word lists of the finders, as parts of regular expressions.
#pragma once

#include <string>
#include <string_view>

namespace quelmor::sidecar::values {

enum class Entries {
  Words,    // the whole words and phrases of the list
  Endings,  // its entries that begin with "-", without it: "-straße"
};

// The entries as alternatives, an entry that goes on tried before one that ends, so that "zip code" is not
// cut short at "zip"; a phrase takes any blanks between its words, and every word is taken literally.
std::string alternation_of(std::string_view list, Entries entries = Entries::Words);

}
