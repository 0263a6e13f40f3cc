// A map from texts to values that also finds all of its keys in a text in one pass, at a cost that does not
// grow with their number. Unlike an automaton it takes new keys at any time.
#pragma once

#include <boost/container/flat_set.hpp>
#include <boost/container/small_vector.hpp>
#include <boost/unordered/unordered_flat_map.hpp>

#include <string>
#include <string_view>

#include "base/text.h"

namespace quelmor::dict {

// Hashes only the two ends of a long key, so that trying one at every word of a text stays linear.
struct KeyHash {
  using is_transparent = void;
  static constexpr size_t kEndBytes = 48;

  size_t operator()(std::string_view key) const {
    const std::hash<std::string_view> hash;
    if (key.size() <= 2 * kEndBytes) return hash(key);
    return hash(key.substr(0, kEndBytes)) * 31 + hash(key.substr(key.size() - kEndBytes)) + key.size();
  }
};

template <class Value>
using KeyMap = boost::unordered_flat_map<std::string, Value, KeyHash, std::equal_to<>>;

template <class Value>
class KeyIndex {
 public:
  // The key's value, which is made when it is missing. A key must not be empty.
  Value& operator[](const std::string& key) {
    lengths_[KeyHash()(head(key))].insert(key.size());
    if (head(key).size() == key.size() && text::starts_with(key, text::is_letter))
      glued_lengths_.insert(key.size());
    return values_[key];
  }

  const Value* find(std::string_view key) const {
    const auto found = values_.find(key);
    return found == values_.end() ? nullptr : &found->second;
  }

  void erase(std::string_view key) { values_.erase(key); }
  bool empty() const { return values_.empty(); }

  // Calls `found(start, end, value)` from left to right wherever a key stands as a word of its own, or glued
  // only to a number where it ends in a letter, or to a word where it ends in a number: "Varnhagen2024" holds
  // Varnhagen. Occurrences of different keys may overlap, those of one key do not.
  void scan(std::string_view text, auto found) const {
    scan(
        text, false, [](size_t) { return false; }, found);
  }

  // As `scan`, and also where a key ending in a letter runs on into letters ("Varnhagenstraße"), or begins
  // inside a run of letters where `begins_word(offset)` says that a word begins ("AcmeHoldings" at "h").
  // Whether such a key still names its value is for the caller to judge.
  void scan_glued(std::string_view text, auto begins_word, auto found) const {
    scan(text, true, begins_word, found);
  }

 private:
  void scan(std::string_view text, bool glued, auto begins_word, auto found) const {
    boost::unordered_flat_map<const Value*, size_t> taken_until;
    const auto report = [&](size_t start, size_t end) {
      const Value* value = value_at(text, start, end, glued);
      if (!value || taken_until[value] > start) return;
      taken_until[value] = end;
      found(start, end, *value);
    };
    const auto try_at = [&](size_t start) {
      const std::string_view word = head(text.substr(start));
      if (const auto lengths = lengths_.find(KeyHash()(word)); lengths != lengths_.end()) {
        for (size_t length : lengths->second) report(start, start + length);
      }
      if (!glued || !text::starts_with(word, text::is_letter)) return word;
      // A key of letters alone that the run of letters carries on.
      for (size_t length : glued_lengths_) {
        if (length >= word.size()) break;
        if (text::is_boundary(text, start + length)) report(start, start + length);
      }
      return word;
    };
    for (size_t start = 0; start < text.size();) {
      const std::string_view word = try_at(start);
      if (glued && text::starts_with(word, text::is_letter)) {
        for (size_t inside = text::char_at(word, 0).end; inside < word.size();
             inside = text::char_at(word, inside).end) {
          if (begins_word(start + inside)) try_at(start + inside);
        }
      }
      start += word.size();
      // What follows a word directly cannot start a key, unless the word was a run of letters or of digits
      // and what follows is of the other kind.
      if (start < text.size() && text::starts_with(word, text::is_alnum) &&
          !text::starts_with(text.substr(start), text::is_alnum))
        start = text::char_at(text, start).end;
    }
  }

  // The run of letters or of digits that a text opens with, or else its first character.
  static std::string_view head(std::string_view text) {
    const text::Char first = text::char_at(text, 0);
    if (!text::is_alnum(first.value)) return text.substr(0, first.end);
    const bool digits = text::is_numeric(first.value);
    size_t end = first.end;
    for (text::Char c = first; end < text.size(); end = c.end) {
      c = text::char_at(text, end);
      if (!text::is_alnum(c.value) || text::is_numeric(c.value) != digits) break;
    }
    return text.substr(0, end);
  }

  // Whether the key that ends at `end` runs on into the same kind of character: a letter after a letter or
  // a digit after a digit.
  static bool runs_on(std::string_view text, size_t end) {
    if (end == 0 || end >= text.size()) return false;
    const char32_t next = text::char_at(text, end).value;
    if (!text::is_alnum(next)) return false;
    const std::string_view before = text.substr(0, end);
    return text::ends_with(before, text::is_numeric) == text::is_numeric(next) ||
           !text::ends_with(before, text::is_alnum);
  }

  // Glued, a key may run on from a letter into a letter.
  static bool stops_at(std::string_view text, size_t end, bool glued) {
    if (!runs_on(text, end)) return true;
    return glued && text::is_letter(text::char_at(text, end).value) &&
           text::ends_with(text.substr(0, end), text::is_letter);
  }

  const Value* value_at(std::string_view text, size_t start, size_t end, bool glued) const {
    if (!text::is_boundary(text, end) || !stops_at(text, end, glued)) return nullptr;
    const auto found = values_.find(text.substr(start, end - start));
    return found == values_.end() ? nullptr : &found->second;
  }

  using Lengths = boost::container::flat_set<size_t, std::less<>, boost::container::small_vector<size_t, 2>>;

  KeyMap<Value> values_;
  boost::unordered_flat_map<size_t, Lengths> lengths_;  // of the keys there have been, by their head's hash
  boost::container::flat_set<size_t> glued_lengths_;    // of the keys there have been that are one word
};

}
