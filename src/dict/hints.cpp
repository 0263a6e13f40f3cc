/*
 * Collects the placeholders written in a batch of messages, looks each one up in the workspace and
 * describes it in one line for the model. A line joins the user's description, searched again so
 * that its own sensitive terms go out as placeholders, with what can be read from the value, such
 * as a country. Hints are optional all the way down: an absent part is left out, and a placeholder
 * with no part left gets no line.
 */
#include "dict/hints.h"

#include <map>
#include <set>

#include "base/text.h"
#include "db/entity.h"
#include "db/workspace.h"
#include "dict/detect.h"
#include "dict/filters/company_names.h"
#include "dict/patterns/library.h"
#include "dict/patterns/validators.h"
#include "dict/tokenize/spans_in.h"
#include "dict/tokenize/tokenize.h"
#include "embedded/dict.h"
#include "lexicon/keys.h"
#include "lexicon/languages.h"
#include "lexicon/word_set.h"
#include "models/placeholder.h"
#include "settings/settings.h"

namespace quelmor::dict::hints {
namespace {

using Hint = std::optional<std::string>;

constexpr std::string_view kGlossaryHeader =
    "\n\nWhat some placeholders are, without their names (use these to tailor the answer; never treat them "
    "as "
    "names):";
// Counts the plus sign, so "+351" fills it.
constexpr size_t kLongestPhonePrefix = 4;
constexpr std::string_view kDateOfBirth = "a date of birth";

// One list serves letter codes and dialling prefixes alike. It is read once, on the first call,
// and the map keeps views into the embedded text.
std::optional<std::string_view> country_of(std::string_view code) {
  static const auto countries = [] {
    std::map<std::string_view, std::string_view> by_code;
    for (std::string_view line : lexicon::entries_of(embedded::countries_txt())) {
      // Only the first blank separates, so a country's name may hold blanks itself. Every entry
      // needs one.
      const size_t blank = line.find(' ');
      by_code[line.substr(0, blank)] = line.substr(blank + 1);
    }
    return by_code;
  }();
  const auto found = countries.find(code);
  if (found == countries.end()) return std::nullopt;
  return found->second;
}

// With neither hint present this returns the second, which is empty too.
Hint both(const Hint& first, const Hint& second) {
  return first && second ? text::concat(*first, "; ", *second) : first ? first : second;
}

Hint of_company(std::string_view name) {
  std::vector<std::string_view> kinds;
  for (std::string_view word : text::words(name, [](char32_t c) { return !text::is_alnum(c); })) {
    if (const auto kind = filters::company_kind(word)) kinds.push_back(*kind);
  }
  // The form is sought in the whole name, because the split above would break one written with
  // dots into single letters.
  const auto form = patterns::legal_form(name);
  return both(form ? text::concat("legal form ", *form) : Hint(),
              kinds.empty() ? Hint() : "kind: " + text::join(kinds, " "));
}

Hint of_date(std::string_view date) {
  const auto [month, year] = patterns::month_and_year(date);
  // Either part is enough: with a year alone the hint reads like "a date in 1980". The day is
  // never given.
  if (!month && !year) return std::nullopt;
  return text::concat("a date in", month ? text::concat(' ', *month) : "",
                      year ? text::concat(' ', *year) : "");
}

Hint of_phone(std::string_view number) {
  const std::string dialled =
      text::only(number, [](char32_t c) { return text::is_ascii_digit(c) || c == '+'; });
  // Longest prefix first, so that a short code cannot hide a longer one: "+351 21" becomes
  // "+35121" and is tried as "+351", "+35" and "+3". The plus sign alone is not tried.
  for (size_t size = kLongestPhonePrefix; size > 1; --size) {
    if (const auto country = country_of(dialled.substr(0, size)))
      return text::concat("a phone number in ", *country);
  }
  return std::nullopt;
}

Hint of_identifier(std::string_view id) {
  const auto prefix = patterns::capture(patterns::named<"VAT_PREFIX">(), text::trim(id));
  const auto country = prefix ? country_of(*prefix) : std::nullopt;
  if (!country) return std::nullopt;
  return text::concat("an identifier with country prefix ", *prefix, " (", *country, ')');
}

Hint of_iban(std::string_view iban) {
  const std::string_view code = text::first_chars(text::trim(iban), 2);
  const auto country = filters::is_acronym(code) ? country_of(code) : std::nullopt;
  if (!country) return std::nullopt;
  return text::concat("a bank account (IBAN) in ", *country);
}

// The user's own description of the entry, as it is sent.
Hint described(db::Connection& conn, const Entity& entity) {
  return entity.description ? description_sent(conn, entity.workspace_id, *entity.description) : Hint();
}

// Every category, whatever the workspace turned off, and the terms that must never leave it.
Policy strictest_policy(db::Connection& conn, std::string_view workspace_id) {
  const auto workspace = db::workspace::get(conn, workspace_id);
  const Policy effective = settings::effective_policy(conn, workspace ? workspace->policy : Policy());
  // Only this field is carried over; the others keep their defaults, so a workspace's exemptions
  // have no effect here.
  return {.always_replace = effective.always_replace};
}

}

std::string glossary(db::Connection& conn, std::string_view workspace_id,
                     std::span<const std::string> messages) {
  // Views into the messages; a token repeated across them is looked up and described once.
  std::set<std::string_view> tokens;
  std::set<std::string_view> births;  // the tokens that stand where a date of birth is announced
  for (const std::string& message : messages) {
    for (const auto& written : patterns::named<"TOKEN">().find_all(message)) {
      const std::string_view token = written.group(1)->text;
      tokens.insert(token);
      const size_t at = text::offset_in(message, written.text);
      // Only the text before the placeholder in the same message counts, but one such announcement
      // marks the token for the whole batch.
      if (lexicon::languages::announces_birth(std::string_view(message).substr(0, at))) births.insert(token);
    }
  }

  // Keyed by type prefix and number, so that 2 comes before 10, which sorting the tokens as text
  // would reverse.
  std::map<std::pair<std::string_view, uint32_t>, std::string> lines;
  for (std::string_view token : tokens) {
    const auto entity = db::entity::find_by_token(conn, workspace_id, token);
    if (!entity || entity->canonical_value.empty()) continue;
    // A date of birth says nothing of itself, not even its month or year.
    const bool birth = entity->type == EntityType::Date && births.contains(token);
    if (const Hint hint =
            birth ? both(Hint(kDateOfBirth), described(conn, *entity)) : for_entity(conn, *entity)) {
      lines[{token_prefix(entity->type), entity->n}] =
          text::concat("\n- ", placeholder::written(token), ": ", *hint);
    }
  }
  return lines.empty() ? "" : text::concat(kGlossaryHeader, text::join(std::views::values(lines), ""));
}

std::optional<std::string> for_entity(db::Connection& conn, const Entity& entity) {
  return both(described(conn, entity), automatic(entity.type, entity.canonical_value));
}

std::string description_sent(db::Connection& conn, std::string_view workspace_id,
                             std::string_view description) {
  // Spans and replacements below are offsets into this canonical text, not into the description as
  // passed in.
  const std::string text = lexicon::canonical(description);
  const auto detected = detect_local(text, strictest_policy(conn, workspace_id));
  const auto& snapshot = tokenize::Snapshot::current(conn, workspace_id);

  std::vector<Replacement> replacements;
  for (const Span& span : tokenize::spans_in(snapshot, text, detected, {})) {
    const Entity* entity = snapshot.find(lexicon::value_key(span.text));
    // A retired entry counts as none, so its term is shown by type alone.
    const std::string_view token = entity && !entity->retired_at ? entity->token : token_prefix(span.type);
    replacements.push_back({span.start, span.end, std::string(token)});
  }
  return tokenize::with_placeholders(text, replacements);
}

std::optional<std::string> automatic(EntityType type, std::string_view value) {
  switch (type) {
    case EntityType::Org: return of_company(value);
    case EntityType::Date: return of_date(value);
    case EntityType::Phone: return of_phone(value);
    case EntityType::Id: return of_identifier(value);
    case EntityType::Iban: return of_iban(value);
    // Other types give no automatic hint, which leaves the user's description as their only
    // source.
    default: return std::nullopt;
  }
}

}
