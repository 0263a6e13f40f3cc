/*
 * Puts a message together from literal text and excerpts, in the order they were added. Excerpts
 * stay mere ranges until `finish`, which gets the terms found in the uncut texts, trims the
 * excerpts by them, and moves the terms to their places in the message.
 */
#include "redline/draft.h"

#include <algorithm>

#include "lexicon/keys.h"

namespace quelmor::redline {
namespace {

// With a length limit at 50, a term at [45, 55) moves the end back to 45. The excerpt may become
// empty, but its start does not pass its end.
Draft::Excerpt without_split_terms(Draft::Excerpt excerpt, std::span<const Term> terms) {
  for (const Term& term : terms) {
    const auto splits = [&](size_t cut) { return term.start < cut && cut < term.end; };
    if (excerpt.at_start == Draft::Cut::ToLength && splits(excerpt.start))
      excerpt.start = std::min(term.end, excerpt.end);
    if (excerpt.at_end == Draft::Cut::ToLength && splits(excerpt.end))
      excerpt.end = std::max(term.start, excerpt.start);
  }
  return excerpt;
}

}

size_t Draft::add_uncut(std::string text) {
  uncut_.push_back(std::move(text));
  return uncut_.size() - 1;
}

void Draft::add(std::string_view text) {
  parts_.emplace_back(lexicon::composed(text));
}

Draft::Message Draft::finish(std::span<const std::vector<Term>> terms) const {
  Message message;
  for (const auto& part : parts_) {
    if (const auto* text = std::get_if<std::string>(&part)) {
      message.text += *text;
      continue;
    }
    const size_t source = std::get<Excerpt>(part).source;
    const Excerpt excerpt = without_split_terms(std::get<Excerpt>(part), terms[source]);
    const auto in_message = [&](size_t offset) {
      // For an excerpt [20, 60) that begins at byte 100 of the message, a term [50, 70) lands on
      // [130, 140). One wholly outside shrinks to nothing and is skipped below.
      return message.text.size() + std::clamp(offset, excerpt.start, excerpt.end) - excerpt.start;
    };
    for (const Term& term : terms[source]) {
      if (in_message(term.start) < in_message(term.end))
        message.terms.push_back({in_message(term.start), in_message(term.end), term.type});
    }
    // Appended after the terms, because `in_message` takes the message's present size as the
    // excerpt's start.
    message.text.append(uncut_[source], excerpt.start, excerpt.end - excerpt.start);
  }
  return message;
}

}
