// National identifiers of people and firms (data/identifiers.txt): tax, social security, identity card,
// company and VAT numbers. A value is found after its label whatever its check digits say, and without a
// label where its kind's shape and check digits are sure enough.
#pragma once

#include <string_view>
#include <vector>

#include "base/regex.h"

namespace quelmor::dict::identifiers {

struct Found {
  std::string_view value;  // a view into the text
  std::string_view kind;   // "es.dni"
};

// In text order; values may overlap, as when two kinds read the same digits.
std::vector<Found> national_ids(const Regex::Subject& text);

// "DNI", "PESEL", "Steuer-ID": the label of some kind, which is no name.
bool is_label(std::string_view text);

// The value in capitals, without separators and without the kind's country prefix: what its check
// digits weigh.
std::string compact(std::string_view kind, std::string_view value);

}
