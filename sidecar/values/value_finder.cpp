#include "values/value_finder.h"

#include <algorithm>

#include "base/error.h"
#include "base/lists.h"
#include "values/addresses.h"
#include "values/numbers.h"

namespace quelmor::sidecar {

std::vector<Guess> ValueRuleFinder::find(std::string_view text, std::span<const EntityType> wanted) const {
  using enum EntityType;
  values::Claims claims(text.size());
  std::vector<Guess> guesses;
  // A finder that cannot search this text gives no guesses; the others, and the core's own patterns,
  // still look at all of it.
  const auto run = [&](EntityType type, const auto& find) {
    if (!lists::contains(wanted, type)) return;
    values::Claims taken = claims;
    std::vector<Guess> found;
    try {
      find(taken, found);
    } catch (const AppError&) {
      return;
    }
    claims = std::move(taken);
    std::ranges::move(found, std::back_inserter(guesses));
  };
  // The surest first: a number that passes its checksum is no telephone number, and an address holds
  // numbers that a telephone finder would take.
  run(Iban, [&](auto& taken, auto& found) { values::find_ibans(text, taken, found); });
  run(Card, [&](auto& taken, auto& found) { values::find_cards(text, taken, found); });
  run(Address, [&](auto& taken, auto& found) { values::find_addresses(text, lexicon_, taken, found); });
  run(Id, [&](auto& taken, auto& found) { values::find_ipv6_addresses(text, taken, found); });
  run(Phone, [&](auto& taken, auto& found) { values::find_phones(text, lexicon_, taken, found); });
  std::ranges::sort(guesses, {}, &Guess::start);
  return guesses;
}

}
