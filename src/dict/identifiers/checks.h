// The check digits of national identifiers, by the name of their kind ("es.dni", "pl.pesel"): the
// arithmetic that each issuing office publishes. A value is given compact, in capitals, without its
// separators or country prefix unless the prefix is part of the number ("CHE", "ATU").
#pragma once

#include <optional>
#include <string_view>

namespace quelmor::dict::identifiers {

// Absent for a kind that has no check of its own (a company register number, say): only its shape and
// its label tell it.
std::optional<bool> passes_check(std::string_view kind, std::string_view compact);

}
