// The finder of the values that are not names: telephone numbers, addresses and postcodes, card numbers,
// IBANs and IPv6 addresses. Each is checked the way its kind allows: a telephone number by the numbering
// plans of the countries, a card by its check digit, an IBAN by its checksum, an address by the shape of its
// lines.
#pragma once

#include "names/lexicon.h"
#include "server/engines.h"

namespace quelmor::sidecar {

class ValueRuleFinder final : public ValueFinder {
 public:
  // The lexicon must outlive the finder.
  explicit ValueRuleFinder(const Lexicon& lexicon) : lexicon_(lexicon) {}

  // Without overlaps.
  std::vector<Guess> find(std::string_view text, std::span<const EntityType> wanted) const override;

 private:
  const Lexicon& lexicon_;
};

}
