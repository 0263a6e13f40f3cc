// The short names that a text gives its parties: Blue Harbor Trading Limited ("BHT"), or "BHT" means Blue
// Harbor Trading Limited. Every view returned points into the text given.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace quelmor::dict::filters {

struct QuotedTerm {
  std::string_view term;
  size_t start;  // of the opening quotation mark
  size_t end;    // past the closing one
};

// The capitalised terms of up to six words in double quotation marks.
std::vector<QuotedTerm> quoted_terms(std::string_view text);

// The name, written shortly before the term or in a definition after it, that the term is short for.
std::optional<std::string_view> full_name_of(std::string_view text, const QuotedTerm& quoted);

struct ShortName {
  std::string_view full_name;
  std::string_view short_name;
};
std::vector<ShortName> defined_short_names(std::string_view text);

// Parties introduced by their role alone, as in: the Supplier ("Acme"). Each comes once.
std::vector<std::string_view> role_named_short_names(std::string_view text);

// Whether the name opens with the words of the short name, or has initials that end in it.
bool shortens_to(std::string_view name, std::string_view short_name);

}
