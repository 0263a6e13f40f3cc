// What an entry's status is called, on the screen and in the report alike, so that one status has one
// wording wherever it is read.
#pragma once

#include <map>

#include "models/audit.h"

namespace quelmor::audit {

// Why a request got no answer, by the code of the error that ended it, as the end of a sentence.
const std::map<std::string, std::string, std::less<>>& failures_in_words();

// "the provider rejected the API key"; a code without words of its own is named as it stands.
std::string failure_in_words(std::string_view code);

// "Sent", "Failed: the provider rejected the API key", "Blocked. {reason}", "Policy loosened"…
std::string status_in_words(const AuditEntry& entry);

}
