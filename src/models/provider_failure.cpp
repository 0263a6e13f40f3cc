/*
 * Keeps one constant table that pairs each failure with its code, its sentence for the user and
 * its wording for the audit, and answers lookups from it. The enumerator's value is the index of
 * its row, so a lookup is a plain array access. The texts are views of string literals, so what is
 * handed out stays valid for the whole run.
 */
#include "models/provider_failure.h"

#include <array>

namespace quelmor {
namespace {

using enum ProviderFailure;

// The size is written out by hand, so a new failure needs its row and a larger number here.
constexpr std::array<ProviderFailureWording, 9> kWordings{{
    {Auth, "provider.auth", "The provider rejected the API key. Check the key on the Model screen.",
     "the provider rejected the API key"},
    {RateLimited, "provider.rate_limited",
     "The provider refused for now: this key has reached its rate limit or its quota. Try again later, or "
     "choose another model.",
     "the key had reached its rate limit or quota"},
    {Unavailable, "provider.unavailable",
     "The provider is busy or temporarily down (status {detail}). Nothing is wrong with your message; try "
     "again in a moment.",
     "the provider was busy or down"},
    {Network, "provider.network", "The provider could not be reached. Check the internet connection.",
     "the provider could not be reached"},
    {BadRequest, "provider.bad_request",
     "The provider rejected the request ({detail}). If the model was changed recently, this key may not "
     "have access to it.",
     "the provider rejected the request"},
    {OutOfCredit, "provider.out_of_credit", "The provider reports no credit left for this key.",
     "the key had no credit left"},
    {Refused, "provider.refused",
     "The model declined to answer this request. Rephrasing it, or choosing another model, may help.",
     "the model declined to answer"},
    {Cancelled, "provider.cancelled", "The answer was stopped.", "the answer was stopped"},
    {Other, "provider.error", "The provider returned an error it did not explain ({detail}).",
     "the provider gave an error it did not explain"},
}};

// Row i has to hold the enumerator of value i: `wording_of(RateLimited)` reads `kWordings[1]`. Two
// rows that changed places would give each failure the other's words; here they stop the build.
constexpr bool in_order() {
  for (size_t i = 0; i < kWordings.size(); ++i) {
    if (static_cast<size_t>(kWordings[i].failure) != i) return false;
  }
  return true;
}
static_assert(in_order());

}

std::span<const ProviderFailureWording> provider_failure_wordings() {
  return kWordings;
}

const ProviderFailureWording& wording_of(ProviderFailure failure) {
  return kWordings[static_cast<size_t>(failure)];
}

std::string sentence_of(ProviderFailure failure, std::string_view detail) {
  constexpr std::string_view kDetail = "{detail}";
  std::string sentence(wording_of(failure).sentence);
  // Only the first placeholder is filled. For Unavailable and "503" the text reads "(status 503)";
  // a sentence without a placeholder, such as that of Auth, comes back unchanged and the detail is
  // dropped.
  if (const size_t at = sentence.find(kDetail); at != std::string::npos)
    sentence.replace(at, kDetail.size(), detail);
  return sentence;
}

}
