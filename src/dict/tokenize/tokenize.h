// Turning a text into the text that may leave the computer.
//
// `detected` is what detection (dict/detect.h) returned for the same text, and `never_replace` the effective
// policy's list. Every call sees the dictionary as it is now without loading it again (snapshot.h), so call
// these passage by passage as often as needed. A call that writes does so as a whole or not at all; put many
// of them in one transaction to commit only once.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.h"
#include "dict/tokenize/snapshot.h"
#include "models/span.h"

namespace quelmor::dict::tokenize {

struct Tokenized {
  std::string text;                       // with "[ORG_1]" or "[PERSON_1.last]" for each term
  std::vector<Replacement> replacements;  // in text order, with offsets into the text as given
  std::vector<Entity> new_entries;        // in the order they were made
};

// Replaces the detected terms and those that the dictionary knows, making entries for the new ones.
Tokenized tokenize(db::Connection& conn, std::string_view workspace_id, std::string_view text,
                   std::span<const Span> detected, std::span<const std::string> never_replace);

// The replacements that the dictionary alone would make, as `tokenize` would make them with nothing
// detected, but read without changing the dictionary: a stretch that no entry stands for is left out.
std::vector<Replacement> known_replacements(const Snapshot& snapshot, std::string_view text,
                                            std::span<const std::string> never_replace);

// Of the same length, with each placeholder turned into bytes that no term can hold.
std::string with_placeholders_blanked(std::string text);

// Ties the short names that a text defines to their parties, and returns the entries this made. `tokenize`
// does it too; run it over all of a document's passages first, as a short name may be used before it is
// defined.
std::vector<Entity> link_defined_short_names(db::Connection& conn, std::string_view workspace_id,
                                             std::string_view text, std::span<const Span> detected);

// The text with each stretch written as its token in square brackets.
std::string with_placeholders(std::string_view text, std::span<const Replacement> replacements);

struct Candidate {
  std::string entity_id;
  std::string token;
  std::string value;
};
BOOST_DESCRIBE_STRUCT(Candidate, (), (entity_id, token, value))

struct NameFound {
  size_t start = 0;
  size_t end = 0;
  EntityType type = EntityType::Misc;
  std::optional<std::string> token;      // of the entry that the stretch stands for
  std::optional<std::string> entity_id;  // given together with `full`
  std::optional<std::string> full;       // that entry's value, when the stretch is another form of it
  std::vector<Candidate> candidates;     // when it could stand for several entries

  static constexpr std::array json_omit_empty{"candidates"};
};
BOOST_DESCRIBE_STRUCT(NameFound, (), (start, end, type, token, entity_id, full, candidates))

// What `tokenize` would replace, as far as that can be told without changing the dictionary.
std::vector<NameFound> names_to_replace(db::Connection& conn, std::string_view workspace_id,
                                        std::string_view text, std::span<const Span> detected,
                                        std::span<const std::string> never_replace);

}
