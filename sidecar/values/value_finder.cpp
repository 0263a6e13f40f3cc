#include "values/value_finder.h"

#include <algorithm>
#include <future>

#include "base/error.h"
#include "base/lists.h"
#include "base/secret.h"
#include "values/addresses.h"
#include "values/numbers.h"

namespace quelmor::sidecar {
namespace {

// Overwrites the stack below the caller's frame, where a finder's frames copied parts of the text.
[[gnu::noinline]] void wipe_stack_below() {
  constexpr size_t kDeepestFrames = 64 << 10;
  char below[kDeepestFrames];
  wipe(below, sizeof below);
}

}

std::vector<Guess> ValueRuleFinder::find(std::string_view text, std::span<const EntityType> wanted) const {
  using enum EntityType;
  // The telephone numbers are judged by the numbering plans while the surer finders claim their stretches.
  std::future<std::shared_ptr<const values::PhoneVerdicts>> phones;
  if (lists::contains(wanted, Phone)) {
    phones = std::async(std::launch::async, [&] {
      std::shared_ptr<const values::PhoneVerdicts> judged;
      try {
        judged = values::judge_phones(text, lexicon_);
      } catch (const AppError&) {
        // find_phones meets the same failure, and leaves the telephone numbers out.
      }
      wipe_stack_below();
      return judged;
    });
  }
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
  run(Phone, [&](auto& taken, auto& found) {
    const auto judged = phones.get();
    values::find_phones(text, lexicon_, taken, found, judged.get());
  });
  std::ranges::sort(guesses, {}, &Guess::start);
  return guesses;
}

}
