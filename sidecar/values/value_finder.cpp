#include "values/value_finder.h"

#include <algorithm>

#include "base/lists.h"
#include "values/addresses.h"
#include "values/numbers.h"

namespace quelmor::service {

std::vector<Guess> ValueRuleFinder::find(std::string_view text, std::span<const EntityType> wanted) const {
  using enum EntityType;
  values::Claims claims(text.size());
  std::vector<Guess> guesses;
  // The surest first: a number that passes its checksum is no telephone number, and an address holds
  // numbers that a telephone finder would take.
  if (lists::contains(wanted, Iban)) values::find_ibans(text, claims, guesses);
  if (lists::contains(wanted, Card)) values::find_cards(text, claims, guesses);
  if (lists::contains(wanted, Address)) values::find_addresses(text, lexicon_, claims, guesses);
  if (lists::contains(wanted, Id)) values::find_ipv6_addresses(text, claims, guesses);
  if (lists::contains(wanted, Phone)) values::find_phones(text, lexicon_, claims, guesses);
  std::ranges::sort(guesses, {}, &Guess::start);
  return guesses;
}

}
