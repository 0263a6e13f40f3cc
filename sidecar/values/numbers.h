// The finders of numbers, each given the stretches that earlier finders took, which it leaves alone.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "names/lexicon.h"
#include "server/engines.h"

namespace quelmor::sidecar::values {

// Marks the bytes that a guess covers, so that no later finder claims them.
class Claims {
 public:
  explicit Claims(size_t size) : taken_(size) {}
  bool free(size_t start, size_t end) const;
  void take(const Guess& guess);

 private:
  std::vector<bool> taken_;
};

// Card numbers of 12 to 19 digits that pass the Luhn check, with a word about cards near before them.
void find_cards(std::string_view text, Claims& claims, std::vector<Guess>& guesses);

// IBANs in any case, whole or in groups, that pass the check of ISO 13616.
void find_ibans(std::string_view text, Claims& claims, std::vector<Guess>& guesses);

// IPv6 addresses, as "2001:db8::8a2e:370:7334", that the system's own parser accepts.
void find_ipv6_addresses(std::string_view text, Claims& claims, std::vector<Guess>& guesses);

// Telephone numbers valid in the numbering plans of the common countries and of those that the text
// suggests by its web and e-mail addresses and by the countries and peoples it names, or of a possible
// length there when a word such as "phone" stands before them.
//
// The numbers may be judged ahead, by `judge_phones` of the same text and lexicon, apart from what other
// finders claim: judging is the slow part, and it can then run beside them.
struct PhoneVerdicts;
std::shared_ptr<const PhoneVerdicts> judge_phones(std::string_view text, const Lexicon& lexicon);
void find_phones(std::string_view text, const Lexicon& lexicon, Claims& claims, std::vector<Guess>& guesses,
                 const PhoneVerdicts* judged = nullptr);

// The Luhn check of a string of digits.
bool passes_luhn(std::string_view digits);

// The ISO 7064 mod 97-10 check of an IBAN in capitals, without spaces.
bool passes_iban_check(std::string_view iban);

}
