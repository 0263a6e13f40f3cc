// Labelled corpora in CoNLL form (a token a line, its label last; a blank line between sentences), read as
// marked texts: the tokens joined by spaces, sentences gathered into passages of about a page, and the
// labels mapped to the types that detection reports. Punctuation is glued back to the word before it.
// Citations of laws and decisions are marked CITATION, which detection should leave as written; labels of
// other kinds (dates, MISC) are marked with their own name.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "marked.h"

namespace quelmor::bench {

inline std::string type_of_label(std::string_view label) {
  static const std::map<std::string_view, std::string_view> kTypes{{"PER", "PERSON"},
                                                                   {"PESSOA", "PERSON"},
                                                                   {"RR", "PERSON"},
                                                                   {"AN", "PERSON"},
                                                                   {"ORG", "ORG"},
                                                                   {"ORGANIZACAO", "ORG"},
                                                                   {"UN", "ORG"},
                                                                   {"INN", "ORG"},
                                                                   {"GRT", "ORG"},
                                                                   {"MRK", "ORG"},
                                                                   {"LOC", "LOC"},
                                                                   {"LOCAL", "LOC"},
                                                                   {"LD", "LOC"},
                                                                   {"ST", "LOC"},
                                                                   {"STR", "LOC"},
                                                                   {"LDS", "LOC"},
                                                                   {"GS", "CITATION"},
                                                                   {"VO", "CITATION"},
                                                                   {"EUN", "CITATION"},
                                                                   {"VS", "CITATION"},
                                                                   {"VT", "CITATION"},
                                                                   {"RS", "CITATION"},
                                                                   {"LEGISLACAO", "CITATION"},
                                                                   {"JURISPRUDENCIA", "CITATION"},
                                                                   {"LIT", "LIT"},
                                                                   {"TEMPO", "DATE"},
                                                                   {"MISC", "MISC"}};
  const auto found = kTypes.find(label);
  return std::string(found == kTypes.end() ? label : found->second);
}

// Written as people write, "BGH, Beschluss" and not "BGH , Beschluss".
inline bool glued_to_previous(std::string_view token) {
  return token.size() == 1 && text::contains(",.;:!?)]%", token);
}

inline std::vector<MarkedText> read_conll(std::string_view corpus, size_t passage_bytes = 1500) {
  std::vector<MarkedText> passages(1);
  std::string open_type;
  const auto close = [&] { open_type.clear(); };
  for (const std::string_view line : text::lines(corpus)) {
    const auto fields = text::words(line);
    MarkedText& passage = passages.back();
    if (fields.empty() || fields[0] == "-DOCSTART-") {
      close();
      const bool new_document = !fields.empty();
      if ((new_document || passage.text.size() >= passage_bytes) && !passage.text.empty())
        passages.emplace_back();
      else if (!passage.text.empty() && !passage.text.ends_with('\n'))
        passage.text += '\n';
      continue;
    }
    const std::string_view token = fields.front(), label = fields.back();
    if (!passage.text.empty() && !passage.text.ends_with('\n') && !glued_to_previous(token) &&
        !text::ends_with(passage.text, text::one_of<'(', '[', U'„'>)) {
      passage.text += ' ';
    }
    const size_t start = passage.text.size();
    passage.text += token;
    if (label == "O" || label.size() < 3) {
      close();
      continue;
    }
    const std::string type = type_of_label(label.substr(2));
    if (label.starts_with("I-") && type == open_type && !passage.spans.empty()) {
      passage.spans.back().end = passage.text.size();
    } else {
      passage.spans.push_back({start, passage.text.size(), type});
      open_type = type;
    }
  }
  std::erase_if(passages, [](const MarkedText& passage) { return passage.text.empty(); });
  return passages;
}

}
