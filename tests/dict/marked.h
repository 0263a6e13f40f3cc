// Texts with their findings written in: "Write to {EMAIL ann@example.com} today."
#pragma once

#include "base/regex.h"
#include "base/text.h"
#include "dict/detect.h"
#include "support/expect.h"

namespace quelmor::dict {

// The marks are taken for guesses of the service.
struct Marked {
  explicit Marked(std::string_view marked) {
    static const Regex kMark(R"(\{([A-Z]+) ([^}]*)\})");
    size_t copied = 0;
    for (const auto& mark : kMark.find_all(marked)) {
      text += marked.substr(copied, mark.start - copied);
      const std::string term(mark.group(2)->text);
      // text.size() is the term's start only until the term is appended, so the guess has to be
      // stored first.
      guesses.push_back({term, text.size(), text.size() + term.size(), 0.9f, SpanSource::Guess,
                         from_word<EntityType>(mark.group(1)->text).value()});
      text += term;
      copied = mark.end;
    }
    text += marked.substr(copied);
  }

  std::vector<Span> detect(const Policy& policy = {}) const {
    return detect_given(text, policy, guesses, {.defined = filters::defined_terms(text)});
  }

  std::string text;
  std::vector<Span> guesses;
};

// Does the reverse of Marked. The spans must be sorted by start and must not overlap, because
// otherwise span.start - copied would wrap round below zero.
inline std::string mark(std::string_view text, const std::vector<Span>& spans) {
  std::string marked;
  size_t copied = 0;
  for (const Span& span : spans) {
    EXPECT_EQ(span.text, text.substr(span.start, span.end - span.start));
    marked +=
        text::concat(text.substr(copied, span.start - copied), '{', to_word(span.type), ' ', span.text, '}');
    copied = span.end;
  }
  return marked.append(text.substr(copied));
}

}
