#include "dict/tokenize/spans_in.h"

#include <map>

#include "base/lists.h"
#include "dict/as_written.h"
#include "dict/detect.h"
#include "dict/folded.h"
#include "dict/names/names.h"
#include "dict/patterns/library.h"
#include "dict/spans.h"
#include "embedded/dict.h"
#include "lexicon/keys.h"
#include "lexicon/word_set.h"

namespace quelmor::dict::tokenize {
namespace {

using enum EntityType;
using names::NameKeys;

// Three initials and the character before them.
constexpr size_t kInitialsReach = 32;

bool is_label(std::string_view word) {
  return lexicon::listed<embedded::label_words_txt>(text::lower(text::trim(word, text::one_of<':', '.'>)));
}

// "Mr John Smith" and "Name: John Smith" are both John Smith.
void drop_title_and_labels(Span& person, std::string_view text) {
  const auto all = text::words(text.substr(person.start, length(person)));
  if (all.size() < 2) return;
  std::span words = all;
  while (words.size() > 1 && names::is_title(words.front())) words = words.subspan(1);
  while (words.size() > 1 && is_label(words.back())) words = words.first(words.size() - 1);
  while (words.size() > 1 && is_label(words.front())) words = words.subspan(1);
  move_span(person, text, text::offset_in(text, words.front()),
            text::offset_in(text, words.back()) + words.back().size());
}

bool is_guessed(const Span& span, EntityType type) {
  return span.source == SpanSource::Guess && span.type == type;
}

// "Bank of Smithfield" may be a phrase around a name that is known; "Smithfield Holdings" is a name itself.
bool is_guessed_company_name(const Span& span) {
  return is_guessed(span, Org) && std::ranges::none_of(text::words(span.text), [](std::string_view word) {
           return lexicon::listed<embedded::joining_words_txt>(text::lower(word));
         });
}

Holders holders_among(const std::vector<Span>& spans, auto test) {
  std::vector<Span> chosen;
  std::ranges::copy_if(spans, std::back_inserter(chosen), test);
  return Holders(std::move(chosen));
}

// By their sources alone, a known word would cut a longer guess in two and leave the rest in the clear, and a
// guess would cut a longer known name. This says where the shorter of the two gives way.
class Conflicts {
 public:
  Conflicts(const Snapshot& snapshot, const std::vector<Span>& spans)
      : snapshot_(snapshot),
        people_(holders_among(spans, [](const Span& span) { return is_guessed(span, Person); })),
        companies_(holders_among(spans, is_guessed_company_name)) {
    for (const Span& span : spans) {
      if (span.source != SpanSource::NamePart || span.type != Person) continue;
      size_t& end = known_name_ends_[span.start];
      end = std::max(end, span.end);
    }
  }

  bool gives_way(const Span& span) {
    if (is_guessed(span, Person)) {
      const auto known = known_name_ends_.find(span.start);
      return known != known_name_ends_.end() && known->second > span.end;
    }
    if (span.source != SpanSource::Dictionary && span.source != SpanSource::NamePart) return false;
    if (companies_.strictly_around(span)) return true;
    const Span* person = span.source == SpanSource::Dictionary ? people_.strictly_around(span) : nullptr;
    return person && is_part_of(span, name_of(*person));
  }

 private:
  const NameKeys& name_of(const Span& guess) {
    if (!guessed_names_.contains(&guess)) guessed_names_.emplace(&guess, names::parse(guess.text));
    return guessed_names_.at(&guess);
  }

  bool is_part_of(const Span& known, const NameKeys& guessed) const {
    const std::string key = lexicon::value_key(known.text);
    // The company Ford in "Henry Ford".
    if (known.type != Person)
      return guessed.is_full() && guessed.last->key == key && !text::contains(key, " ");

    const Entity* entity = snapshot_.find(key);
    if (!entity) return false;
    const NameKeys name = names::person_name(*entity);
    if (names::consistent(guessed, name)) return true;

    // Someone else who shares a first or a last name with the known person.
    const NameKeys written = names::parse(known.text);
    if (!written.is_first_only() || !guessed.is_full()) return false;
    const auto is_written = [&](const auto& part) { return part && part->key == written.first->key; };
    return (is_written(guessed.first) && is_written(name.first)) ||
           (is_written(guessed.last) && is_written(name.last));
  }

  const Snapshot& snapshot_;
  Holders people_;
  Holders companies_;
  std::map<size_t, size_t> known_name_ends_;  // by where the names start
  std::map<const Span*, NameKeys> guessed_names_;
};

// A known value found inside a longer word gives way to a guess over that word, which hides all of it:
// "Bednar" known must not cut the guessed "Karl Bednarski" and leave "Karl" in the clear.
void drop_glued_under_guesses(std::vector<Span>& spans, std::string_view text) {
  std::vector<const Span*> guesses;
  for (const Span& span : spans) {
    if (span.source == SpanSource::Guess) guesses.push_back(&span);
  }
  if (guesses.empty()) return;
  const auto overlaps = [](const Span& a, const Span& b) { return a.start < b.end && b.start < a.end; };
  const auto gives_way = [&](const Span& span) {
    return (span.source == SpanSource::Dictionary || span.source == SpanSource::NamePart) &&
           !on_word_boundary(text, span.start, span.end) &&
           std::ranges::any_of(guesses, [&](const Span* guess) { return overlaps(*guess, span); });
  };
  std::vector<Span> kept;
  for (Span& span : spans) {
    if (!gives_way(span)) kept.push_back(std::move(span));
  }
  spans = std::move(kept);
}

// A term shields only what lies wholly inside it: "IT" must not expose everyone called Smith.
void drop_inside_terms(std::vector<Span>& spans, std::string_view text, std::span<const std::string> terms) {
  if (terms.empty() || spans.empty()) return;
  const Folded folded(text);
  std::vector<Span> occurrences;
  for (const std::string& term : terms) {
    for (const auto& found : folded.find_all(lexicon::value_key(term))) {
      if (found.whole_word)
        occurrences.push_back(span_of(text, found.written, Custom, SpanSource::Dictionary));
    }
  }
  const Holders shielded(std::move(occurrences));
  std::erase_if(spans, [&](const Span& span) { return shielded.around(span) != nullptr; });
}

// "J. R. Tolkien" where only "Tolkien" was found.
void add_initials_before(std::vector<Span>& spans, std::string_view text) {
  for (size_t free_from = 0; Span & span : spans) {
    if (span.type == Person && text::starts_with(span.text, text::is_upper) &&
        !text::any_char(span.text, text::is_space)) {
      const auto initials = patterns::capture(patterns::named<"INITIALS_BEFORE_SURNAME">(),
                                              patterns::text_before(text, span.start, kInitialsReach));
      const size_t start = initials ? text::offset_in(text, *initials) : span.start;
      if (start >= free_from) move_span(span, text, start, span.end);
    }
    free_from = span.end;
  }
}

}

std::vector<Span> spans_in(const Snapshot& snapshot, std::string_view text, std::span<const Span> detected,
                           std::span<const std::string> never_replace) {
  std::vector<Span> spans(detected.begin(), detected.end());
  lists::append(spans, snapshot.known_spans(text));
  for (Span& span : spans) {
    if (span.type == Person) drop_title_and_labels(span, text);
  }

  drop_glued_under_guesses(spans, text);
  Conflicts conflicts(snapshot, spans);
  std::erase_if(spans, [&](const Span& span) { return conflicts.gives_way(span); });
  drop_never_replace(spans, never_replace);
  drop_inside_terms(spans, text, never_replace);
  keep_as_written(spans, text);

  spans = resolve(std::move(spans));
  add_initials_before(spans, text);
  return spans;
}

}
