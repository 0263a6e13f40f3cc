// Finding the sensitive terms of a text: the always-replace terms, the patterns, and those guesses of the
// detection service that hold up. What the dictionary already knows is added later, by tokenize.
//
// Pass a composed text (lexicon/keys.h) and the workspace's effective policy. The finders read it without its
// invisible characters and with plain apostrophes; spans are in bytes of the text as given. A result is in
// text order and without overlaps. Nothing here touches the database, so call it outside the vault's lock.
// When the service or a search fails, the whole detection throws: there is no partial result.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dict/filters/context.h"
#include "models/workspace.h"
#include "sidecar/detector.h"

namespace quelmor::dict {

using filters::DetectContext;

// Names that are no category are left out.
std::vector<EntityType> policy_categories(std::span<const std::string> names);

// For a text that stands alone.
std::vector<Span> detect(std::string_view text, const Policy& policy, sidecar::Detector& detector,
                         Sensitivity sensitivity);

// For a passage, in the context of its document.
std::vector<Span> detect_in(std::string_view text, const Policy& policy, sidecar::Detector& detector,
                            Sensitivity sensitivity, const DetectContext& context);

// The two halves of detect_in, for a caller that needs all of a document's guesses to make its context. The
// service is not asked when no category is enabled.
std::vector<Span> model_guesses(sidecar::Detector& detector, std::string_view text, Sensitivity sensitivity,
                                const Policy& policy);
std::vector<Span> detect_given(std::string_view text, const Policy& policy, std::vector<Span> guesses,
                               const DetectContext& context);

// Without the service.
std::vector<Span> detect_local(std::string_view text, const Policy& policy);

// Drops the findings that have the matching key of a term.
void drop_never_replace(std::vector<Span>& spans, std::span<const std::string> terms);

}
