/*
 * Finds the quoted terms of a text that stand for a party, and the full name that each is short
 * for. quoted_terms supplies the terms with their offsets; named_in searches the stretch before a
 * term, and named_after is asked only when that finds nothing. Parties known by a role take
 * another path: role_named_short_names keeps a term only where a contract word introduces it and
 * named_in has no name for it.
 */
#include "dict/filters/short_names.h"

#include <set>

#include "base/lists.h"
#include "base/text.h"
#include "dict/filters/company_names.h"
#include "dict/patterns/library.h"
#include "embedded/dict.h"
#include "lexicon/english.h"
#include "lexicon/word_set.h"

namespace quelmor::dict::filters {
namespace {

using patterns::capture, patterns::named;
using Found = std::optional<std::string_view>;

// How far before a quoted term its full name is looked for, in characters, and how far after it, in bytes.
constexpr size_t kReachBefore = 301;
constexpr size_t kReachAfter = 1000;

// The name must be a view into the window, since its iterators mark where the stretch before it
// ends. A name right after an opening quotation mark is itself a quoted term, so the callers pass
// over it.
bool is_quoted(std::string_view window, std::string_view name) {
  return text::ends_with(text::trim_end({window.begin(), name.begin()}), text::one_of<'"', U'“'>);
}

// "City of Springfield"
bool is_municipality_named(std::string_view name, std::string_view term) {
  // The words after "of" must equal the term's words exactly, letter case included; only the first
  // word is looked up in lower case.
  const auto words = text::words(name);
  return words.size() > 2 && words[1] == "of" &&
         std::ranges::equal(std::span(words).subspan(2), text::words(term)) &&
         lexicon::listed<embedded::municipality_words_txt>(text::lower(words[0]));
}

// The window stops short of the term's quotation mark, so its last parenthesis tells whether the
// term stands inside one. In Acme Ltd ("Acme") that is "("; a ")" means the parenthesis was closed
// before the term.
Found name_before_parenthesis(std::string_view window) {
  const size_t last = window.find_last_of("()");
  if (last == std::string_view::npos || window[last] == ')') return std::nullopt;
  const auto name = capture(named<"NAME_BEFORE_PAREN">(), window);
  return name && !is_quoted(window, *name) ? name : std::nullopt;
}

Found name_with_initials(std::string_view window, std::string_view term) {
  // Blanks inside the term do not count: "B H T" is compared as "BHT".
  const std::string letters = text::only(term, std::not_fn(text::is_space));
  if (!is_acronym(letters)) return std::nullopt;
  for (const auto& run : named<"CAPITALISED_RUN">().find_all(window)) {
    if (!is_quoted(window, run.text) && lists::contains(initials(run.text), letters)) return run.text;
  }
  return std::nullopt;
}

// Looks for an earlier use of a one-word term as the start of a longer name, as "Acme" in "Acme
// Trading Ltd". A hit inside or at the end of a longer word is passed over and the search goes on
// one byte further.
Found name_opening_with(std::string_view window, std::string_view term) {
  if (text::contains(term, " ")) return std::nullopt;
  for (size_t at = 0; (at = window.find(term, at)) != std::string_view::npos; ++at) {
    if (text::ends_with(window.substr(0, at), text::is_alnum)) continue;
    const std::string_view after = window.substr(at + term.size());
    if (!after.starts_with(',') && !text::starts_with(after, text::is_space)) continue;
    // The match is counted from the end of the term, so adding the term's size gives the length of
    // the whole name.
    if (const auto rest = named<"NAME_CONTINUES">().find(after))
      return window.substr(at, term.size() + rest->end);
  }
  return std::nullopt;
}

// An acronym that is no word, right after a company, is that company's even when the letters do not fit.
bool is_invented_code(std::string_view term) {
  return term.size() >= 3 && is_acronym(term) && !lexicon::english::is_an_english_word(term);
}

// An adjacent name whose words or initials fit the term wins over the rest of the window. One that
// does not fit is the last resort, and then the term must look like a code and the name must have
// a legal form.
Found named_in(std::string_view text, const QuotedTerm& quoted) {
  const std::string_view window = text::last_chars(text.substr(0, quoted.start), kReachBefore);
  const Found adjacent = name_before_parenthesis(window);
  if (adjacent && (shortens_to(*adjacent, quoted.term) || is_municipality_named(*adjacent, quoted.term))) {
    return adjacent;
  }
  if (const Found name = name_with_initials(window, quoted.term)) return name;
  if (const Found name = name_opening_with(window, quoted.term)) return name;
  return adjacent && is_invented_code(quoted.term) && has_legal_form(*adjacent) ? adjacent : std::nullopt;
}

Found named_after(std::string_view text, const QuotedTerm& quoted) {
  const Found defined =
      capture(named<"DEFINITION_AFTER">(), patterns::text_after(text, quoted.end, kReachAfter));
  if (!defined) return std::nullopt;
  const std::string_view name = text::trim_end(*defined, text::one_of<' ', ',', '.'>);

  // "Vendor" means Acme Ltd: a role, not a short name.
  if (std::ranges::all_of(text::words(quoted.term), lexicon::english::is_one_ordinary_word) &&
      !text::contains(text::lower(name), text::lower(quoted.term))) {
    return std::nullopt;
  }
  return surely_a_company(name, quoted.term) ? Found(name) : std::nullopt;
}

bool is_contract_word(std::string_view word) {
  return lexicon::listed<embedded::contract_words_txt>(text::lower(word));
}

}

std::vector<QuotedTerm> quoted_terms(std::string_view text) {
  return lists::map(named<"QUOTED_TERM">().find_all(text), [](const Regex::Match& match) {
    return QuotedTerm{match.group(1)->text, match.start, match.end};
  });
}

std::optional<std::string_view> full_name_of(std::string_view text, const QuotedTerm& quoted) {
  const Found before = named_in(text, quoted);
  return before ? before : named_after(text, quoted);
}

std::vector<ShortName> defined_short_names(std::string_view text) {
  std::vector<ShortName> found;
  for (const QuotedTerm& quoted : quoted_terms(text)) {
    if (const Found full_name = full_name_of(text, quoted)) found.push_back({*full_name, quoted.term});
  }
  return found;
}

std::vector<std::string_view> role_named_short_names(std::string_view text) {
  std::vector<std::string_view> found;
  std::set<std::string_view> seen;
  for (const QuotedTerm& quoted : quoted_terms(text)) {
    if (text::contains(quoted.term, " ") || is_contract_word(quoted.term)) continue;
    const Found role = capture(named<"ROLE_BEFORE">(), patterns::text_before(text, quoted.start));
    // The insertion comes last, so a term is marked as seen only when it is reported. A mention
    // that fails a test does not block a later one that passes.
    if (role && is_contract_word(*role) && !named_in(text, quoted) && seen.insert(quoted.term).second) {
      found.push_back(quoted.term);
    }
  }
  return found;
}

bool shortens_to(std::string_view name, std::string_view short_name) {
  const auto words = text::words(name), short_words = text::words(short_name);
  const auto without_commas = [](std::string_view word) { return text::trim_end(word, text::one_of<','>); };
  // The name must have more words than the short name, so this test never takes a name as short
  // for itself. Commas are trimmed from the name's words alone: "Acme, Inc." opens with "Acme".
  if (words.size() > short_words.size() &&
      std::ranges::equal(std::span(words).first(short_words.size()), short_words, {}, without_commas)) {
    return true;
  }
  // It is enough that the initials end in the short name, so words in front of the real name do no
  // harm: "XBHT" fits "BHT".
  return is_acronym(short_name) && std::ranges::any_of(initials(name), [&](const std::string& read) {
           return read.ends_with(short_name);
         });
}

}
