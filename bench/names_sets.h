// The labelled development sets that the names benchmark reads from the shared samples beside the project
// (never copied into it): CoNLL news in English, Spanish and Dutch, German court decisions (LER), Brazilian
// court decisions (LeNER-Br), and English court judgments. Each becomes texts of a few sentences with the
// byte ranges of their people, organisations and places, and of the other names that the set labels. Of a
// long set only the sentences up to its 60,000th token are read.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quelmor::bench {

enum class Kind { Person, Org, Place, OtherName };

struct Labelled {
  size_t start;  // bytes
  size_t end;
  Kind kind;
};

struct LabelledText {
  std::string text;
  std::vector<Labelled> names;
};

struct LabelledSet {
  std::string name;
  std::vector<LabelledText> texts;
};

// The sets found under the folder; one missing is left out.
std::vector<LabelledSet> development_sets(const std::filesystem::path& samples);

}
