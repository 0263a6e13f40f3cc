#include "audit/wording.h"

#include "audit/audit.h"
#include "base/text.h"

namespace quelmor::audit {

const std::map<std::string, std::string, std::less<>>& failures_in_words() {
  static const std::map<std::string, std::string, std::less<>> words{
      {"provider.auth", "the provider rejected the API key"},
      {"provider.rate_limited", "the key had reached its rate limit or quota"},
      {"provider.unavailable", "the provider was busy or down"},
      {"provider.network", "the provider could not be reached"},
      {"provider.bad_request", "the provider rejected the request"},
      {"provider.out_of_credit", "the key had no credit left"},
      {"provider.refused", "the model declined to answer"},
      {"provider.error", "the provider gave an error it did not explain"},
      {"provider.cancelled", "the answer was stopped"},
      {"vault.locked", "the vault locked before the answer ended"},
      {std::string(kInterrupted), "the program ended before the answer did"},
      {"redline.cut_off", "the answer was cut off before its end"},
  };
  return words;
}

std::string failure_in_words(std::string_view code) {
  const auto& words = failures_in_words();
  const auto known = words.find(code);
  return known != words.end() ? known->second : text::concat("an error the program calls ", code);
}

std::string status_in_words(const Entry& entry) {
  if (entry.status == Status::Policy) return "Policy loosened";
  if (entry.status == Status::Blocked) {
    return entry.status_reason ? "Blocked. " + *entry.status_reason : "Blocked";
  }
  if (entry.outcome == Outcome::Failed) {
    return entry.outcome_reason ? "Failed: " + failure_in_words(*entry.outcome_reason) : "Failed";
  }
  if (entry.outcome == Outcome::Completed) return "Sent";
  return entry.outcome == Outcome::Stopped ? "Stopped" : "Sending";
}

}
