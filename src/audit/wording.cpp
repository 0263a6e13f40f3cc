/*
 * Puts an entry's status, and the code of the error that ended its request, into words. The status
 * is looked at first, then the outcome, and a failure's code is looked up in a table that is built
 * once and shared by all callers.
 */
#include "audit/wording.h"

#include "audit/audit.h"
#include "base/text.h"
#include "models/provider_failure.h"

namespace quelmor::audit {

const std::map<std::string, std::string, std::less<>>& failures_in_words() {
  // Built at the first call, which the language makes safe across threads, and not changed
  // afterwards, so the returned reference stays valid.
  static const auto words = [] {
    std::map<std::string, std::string, std::less<>> words;
    for (const ProviderFailureWording& wording : provider_failure_wordings())
      words.emplace(wording.code, wording.in_words);
    words.emplace("vault.locked", "the vault locked before the answer ended");
    words.emplace(kInterrupted, "the program ended before the answer did");
    words.emplace("redline.cut_off", "the answer was cut off before its end");
    return words;
  }();
  return words;
}

std::string failure_in_words(std::string_view code) {
  const auto& words = failures_in_words();
  // std::less<> lets the map be searched by a string_view without making a string.
  const auto known = words.find(code);
  return known != words.end() ? known->second : text::concat("an error the program calls ", code);
}

std::string status_in_words(const AuditEntry& entry) {
  if (entry.status == AuditStatus::Policy) return "Policy loosened";
  if (entry.status == AuditStatus::Blocked) {
    return entry.status_reason ? "Blocked. " + *entry.status_reason : "Blocked";
  }
  if (entry.outcome == AuditOutcome::Failed) {
    return entry.outcome_reason ? "Failed: " + failure_in_words(*entry.outcome_reason) : "Failed";
  }
  if (entry.outcome == AuditOutcome::Completed) return "Sent";
  // No outcome yet reads as "Sending". If the program ends at that point, record_interrupted later
  // makes it "Failed: the program ended before the answer did".
  return entry.outcome == AuditOutcome::Stopped ? "Stopped" : "Sending";
}

}
