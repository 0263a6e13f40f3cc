#include "names/joined_finder.h"

#include <algorithm>

#include "base/text.h"
#include "base/utf8.h"
#include "embedded/names.h"

namespace quelmor::service {
namespace {

// A word of this many letters or fewer ("de", "El", "Sra") is a name only where the model says so.
constexpr size_t kMostLettersOfSmallWord = 3;

bool overlaps(const Guess& a, const Guess& b) {
  return a.start < b.end && b.start < a.end;
}

// What the rules' vocabulary knows as no name on its own.
constexpr Traits kNoNameAlone{Trait::Function, Trait::Determiner, Trait::Modal, Trait::Calendar,
                              Trait::Document, Trait::Jargon};

// The text before the word holds nothing but space since the last end of a sentence or line, or the start.
bool opens_sentence(std::string_view text, size_t start) {
  for (size_t at = start; at > 0;) {
    const text::Char c = text::char_before(text, at);
    if (c.value == '\n') return true;
    if (!text::is_space(c.value)) return text::one_of<'.', '!', '?', ':', ';'>(c.value);
    at = c.start;
  }
  return true;
}

}

JoinedFinder::JoinedFinder(const RuleFinder& rules, const NameFinder& model) : rules_(rules), model_(model) {
  for (const std::string_view line : text::lines(embedded::lone_words_txt())) {
    if (line.starts_with('#') || line.starts_with('[')) continue;
    for (const std::string_view word : text::split(line, ",")) {
      if (const std::string_view entry = text::trim(word); !entry.empty()) lone_words_.emplace(entry);
    }
  }
}

bool JoinedFinder::is_weak_alone(std::string_view text, const Guess& guess) const {
  const std::string_view written = text.substr(guess.start, guess.end - guess.start);
  if (text::any_char(written, text::is_space)) return false;
  const std::string key = key_of(written);
  const size_t letters = text::count_chars(key, text::is_letter);
  return letters <= kMostLettersOfSmallWord || lone_words_.contains(key) ||
         rules_.lexicon().traits(key).any_of(kNoNameAlone) || opens_sentence(text, guess.start);
}

std::vector<Guess> JoinedFinder::find(std::string_view text) const {
  const std::vector<Guess> by_rules = rules_.find(text);
  const std::vector<Guess> by_model = model_.find(text);
  std::vector<Guess> joined;
  std::vector<bool> model_taken(by_model.size());
  for (const Guess& rule : by_rules) {
    std::vector<size_t> shared;
    for (size_t i = 0; i < by_model.size(); ++i) {
      if (overlaps(rule, by_model[i])) shared.push_back(i);
    }
    if (shared.empty()) {
      if (!is_weak_alone(text, rule)) joined.push_back(rule);
      continue;
    }
    const bool rules_know_better =
        rule.type == EntityType::Org && std::ranges::all_of(shared, [&](size_t i) {
          return by_model[i].type == EntityType::Org && rule.start <= by_model[i].start &&
                 by_model[i].end <= rule.end;
        });
    if (rules_know_better) {
      float score = rule.score;
      for (const size_t i : shared) score = std::max(score, by_model[i].score), model_taken[i] = true;
      joined.push_back({rule.start, rule.end, rule.type, score});
      continue;
    }
    for (const size_t i : shared) {
      if (model_taken[i]) continue;
      model_taken[i] = true;
      joined.push_back({by_model[i].start, by_model[i].end, by_model[i].type,
                        std::max(by_model[i].score, rule.score)});
    }
  }
  for (size_t i = 0; i < by_model.size(); ++i) {
    if (!model_taken[i]) joined.push_back(by_model[i]);
  }
  std::ranges::sort(joined, {}, &Guess::start);
  // Where two still overlap, the earlier stands.
  std::vector<Guess> kept;
  for (const Guess& guess : joined) {
    if (kept.empty() || guess.start >= kept.back().end) kept.push_back(guess);
  }
  return kept;
}

}
