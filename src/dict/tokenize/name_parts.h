// Finds known people and companies where a text has only part of their names: "Smith", "J. Smith",
// "John S.", "Acme" for Acme Widgets Ltd, or the code "ACMW" for Acmeworks.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dict/key_index.h"
#include "dict/tokenize/parts.h"
#include "models/span.h"

namespace quelmor::dict::tokenize {

// An entry must neither move nor change between `add` and `remove`.
class NameParts {
 public:
  void add(const Entry& entry);
  void remove(const Entry& entry);

  // The parts, each with as much of its name as is written around it. They may overlap.
  std::vector<Span> spans(std::string_view text) const;

  std::vector<Span> code_spans(std::string_view text) const;

  // Up to `most` of the companies that a word or a code may stand for, oldest first.
  std::vector<const Entity*> companies_for(std::string_view written, size_t most) const;

 private:
  struct Bearer {
    const Entry* entry;
    Role role;

    // Finds just what the other finds, wherever the part is written.
    bool finds_as(const Bearer& other) const {
      return role == other.role && entry->entity.type == other.entry->entity.type;
    }
  };
  // The bearers of one part, oldest first, and where among them the next one finds something else: those in
  // between only repeat what the one before them found, and a common name may have hundreds.
  struct Shelf {
    std::vector<Bearer> bearers;
    std::vector<size_t> changes;

    void add(Bearer bearer);
    void remove(const Entry& entry);
  };
  struct Company {
    const Entry* entry;
    std::string letters;  // of its first word, in lower case
  };

  // The only company whose first word has the code's letters in order, and more.
  const Entity* company_for_code(std::string_view code) const;

  KeyIndex<Shelf> parts_;
  KeyMap<std::vector<Company>> companies_by_word_;
  std::map<char, std::vector<Company>> companies_by_letter_;
};

}
