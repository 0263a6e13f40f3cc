/*
 * Folds a text once, searches the folded bytes for keys and maps each hit back to the text as
 * given. The constructor fills origins_, on which written and begins_word_inside rely; find_all
 * turns its hits into views through written, and list_spans makes spans of these.
 */
#include "dict/folded.h"

#include <cstring>
#include <stdexcept>

#include "base/text.h"
#include "dict/glued.h"
#include "dict/spans.h"
#include "lexicon/keys.h"

namespace quelmor::dict {

bool on_word_boundary(std::string_view text, size_t start, size_t end) {
  return !text::ends_with(text.substr(0, start), text::is_alnum) &&
         !text::starts_with(text.substr(end), text::is_alnum);
}

Folded::Folded(std::string_view text) : given_(text), origins_(text.size() + 1) {
  // Offsets are kept in 32 bits and kInside marks a missing one, so no real offset may reach that
  // value.
  if (text.size() >= kInside) throw std::length_error("a text is too long to fold");
  folded_.reserve(text.size());
  for (text::Char c : text::Chars(text)) {
    const size_t before = folded_.size();
    if (folded_.ends_with(' ') && text::is_space(c.value)) {
      // A further blank adds nothing to the folded text but moves the end of the one already
      // there, so the whole run maps back.
      origins_[before].end = c.end;
      continue;
    }
    lexicon::fold_char(folded_, c.value);
    // A character that folds to nothing leaves a gap: with two such bytes between "a" and "b",
    // offset 1 has end 1 and start 3.
    if (folded_.size() == before) continue;
    // Folding can lengthen a text, and the offset past the last folded byte needs an entry too.
    if (folded_.size() >= origins_.size()) origins_.resize(folded_.size() + 1);
    origins_[before].start = c.start;
    origins_[folded_.size()].end = c.end;
  }
}

std::optional<std::string_view> Folded::written(size_t start, size_t end) const {
  const uint32_t from = origins_[start].start, to = origins_[end].end;
  if (from == kInside || to == kInside) return std::nullopt;
  return given_.substr(from, to - from);
}

bool Folded::begins_word_inside(size_t at) const {
  const uint32_t next = origins_[at].start;
  // Unequal offsets mean that something was dropped here, so the letters are not adjacent in the
  // given text.
  return next != kInside && origins_[at].end == next && glued::begins_word_inside(given_, next);
}

std::vector<Folded::Occurrence> Folded::find_all(std::string_view key) const {
  std::vector<Occurrence> found;
  if (key.empty()) return found;
  // Unlike string::find, memmem stays linear on repetitive text.
  size_t end = 0;
  while (const void* hit = memmem(folded_.data() + end, folded_.size() - end, key.data(), key.size())) {
    const size_t start = static_cast<const char*>(hit) - folded_.data();
    end = start + key.size();
    if (const auto part = written(start, end))
      found.push_back({*part, on_word_boundary(folded_, start, end)});
  }
  return found;
}

std::vector<Span> list_spans(std::string_view text, std::span<const std::string> terms) {
  std::vector<Span> spans;
  if (terms.empty()) return spans;
  const Folded folded(text);
  for (const std::string& term : terms) {
    // Whole words are not asked for, and spans of different terms may overlap.
    for (const auto& occurrence : folded.find_all(lexicon::value_key(term))) {
      spans.push_back(span_of(text, occurrence.written, EntityType::Custom, SpanSource::AlwaysReplace));
    }
  }
  return spans;
}

}
