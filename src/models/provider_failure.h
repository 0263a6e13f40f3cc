// The ways in which a provider fails, and every wording of each: the code, the sentence that the user is
// shown when it happens, and the words with which the audit log tells of it afterwards. The audit's report
// and the page take their words from here.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quelmor {

enum class ProviderFailure {
  Auth,
  RateLimited,
  Unavailable,
  Network,
  BadRequest,
  OutOfCredit,
  Refused,
  Cancelled,
  Other
};

struct ProviderFailureWording {
  ProviderFailure failure;
  std::string_view code;      // "provider.auth"
  std::string_view sentence;  // whole sentences; "{detail}" stands where the failure's detail is told
  std::string_view in_words;  // as the end of a sentence: "the provider rejected the API key"
};

// One for each failure, in the order of the enumeration.
std::span<const ProviderFailureWording> provider_failure_wordings();

const ProviderFailureWording& wording_of(ProviderFailure failure);

// The sentence, with the detail in its place.
std::string sentence_of(ProviderFailure failure, std::string_view detail);

}
