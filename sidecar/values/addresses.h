// The finder of addresses: a street line with its house number, in the orders of Europe, the Americas
// and Asia, with what follows of units, postcode, town, region and country, on one line or on the lines of
// an address block; the rest of a line after a label such as "Address:"; and a postcode after its label.
#pragma once

#include "names/lexicon.h"
#include "values/numbers.h"

namespace quelmor::sidecar::values {

void find_addresses(std::string_view text, const Lexicon& lexicon, Claims& claims,
                    std::vector<Guess>& guesses);

}
