// Known values written glued to other letters. A name can head a compound ("Varnhagenstraße", "Varnhagens"),
// or be one piece of a word written in camel case ("AcmeHoldings", "MrSmith", "smithAndCo"); yet most
// words that begin with a short name are no mention of it ("Annual", "Johnson", "Browning").
#pragma once

#include <optional>
#include <string_view>

namespace quelmor::dict::glued {

// Whether a word begins at this offset inside a run of letters: a small letter before it, a capital after.
bool begins_word_inside(std::string_view text, size_t offset);

// Whether `written`, a view into the text where the value was found, still names the value: it stands
// alone, or it is one of the pieces of a word in camel case, or it heads a compound. A value heads a
// compound only when it is written with its capital, has five letters or more and is no word or first name
// of its own, and the compound is a run of small letters after it that makes no English word. In a language
// that writes every noun with a capital and its compounds as one word, every noun heads compounds
// ("Rechtsprechung" is no mention of "Recht"), so there a value heads only its own genitive ("Varnhagens").
class NounsCapitalised;
bool still_names(std::string_view text, std::string_view written, std::string_view value,
                 const NounsCapitalised& nouns_capitalised);

// Whether the text's language writes every noun with a capital, as still_names wants to know of a few
// compounds: the language is told once, and only when one of them asks.
class NounsCapitalised {
 public:
  // Keeps a view of the text, which must outlive it.
  explicit NounsCapitalised(std::string_view text) : text_(text) {}
  bool operator()() const;

 private:
  std::string_view text_;
  mutable std::optional<bool> known_;
};

// Whether the value is written as the first piece of a word in camel case ("smithAndCo"), which shows it to
// be a name whatever the case of its letters.
bool opens_camel_case(std::string_view text, std::string_view written);

}
