// What is known about a word, or a short phrase, before looking at the text around it.
#pragma once

#include <boost/unordered/unordered_flat_map.hpp>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace quelmor::sidecar {

enum class Trait {
  // From the derived lists.
  Common,    // among the few thousand most used English words
  Ordinary,  // in an everyday dictionary
  GivenName,
  Surname,
  MajorPlace,
  MinorPlace,
  // From data/vocabulary.txt, which explains them.
  Function,
  Modal,
  Determiner,
  Calendar,
  Honorific,
  Rank,
  NameSuffix,
  Particle,
  LegalForm,
  Institution,
  Business,
  Brand,
  PlaceHead,
  PlaceQualifier,
  Document,
  Nationality,
  Jargon,
  Abbreviation,
  BeforePerson,
  AfterPerson,
  BeforePlace,
  BeforeOrganisation,
  FirmJoiner,
  FirmTail,
  Office,
  FormFirst,
};
constexpr auto words_of(Trait) {
  return std::array{"common",        "ordinary",     "given_name",   "surname",
                    "major_place",   "minor_place",  "function",     "modal",
                    "determiner",    "calendar",     "honorific",    "rank",
                    "name_suffix",   "particle",     "legal_form",   "institution",
                    "business",      "brand",        "place_head",   "place_qualifier",
                    "document",      "nationality",  "jargon",       "abbreviation",
                    "before_person", "after_person", "before_place", "before_organisation",
                    "firm_joiner",   "firm_tail",    "office",       "form_first"};
}

class Traits {
 public:
  constexpr Traits() = default;
  constexpr Traits(Trait trait) : bits_(1U << static_cast<unsigned>(trait)) {}
  constexpr Traits(std::initializer_list<Traits> parts) {
    for (const Traits part : parts) add(part);
  }

  constexpr bool any_of(Traits others) const { return (bits_ & others.bits_) != 0; }
  constexpr bool empty() const { return bits_ == 0; }
  constexpr Traits only(Traits others) const {
    others.bits_ &= bits_;
    return others;
  }
  constexpr void add(Traits others) { bits_ |= others.bits_; }
  constexpr void remove(Traits others) { bits_ &= ~others.bits_; }

 private:
  uint32_t bits_ = 0;
};

inline constexpr Traits kPersonName{Trait::GivenName, Trait::Surname};
inline constexpr Traits kPlaceName{Trait::MajorPlace, Trait::MinorPlace};

// Lower case without accents or full stops: "İzmir" and "Izmir" have one key, "S.A." and "SA" too.
std::string key_of(std::string_view written);

// The word that ends, perhaps with a full stop, where the space before `at` begins; empty if none: "Dr" in
// "Prof. Dr. Hacker" before "Hacker"; "sig.ra" in "la sig.ra Bianchi".
std::string_view word_before(std::string_view text, size_t at);

class Lexicon {
 public:
  Lexicon();

  Traits traits(const std::string& key) const;

  // "Mr", "Herrn", "Sra.": an honorific of the vocabulary or of any language's file.
  bool is_honorific(std::string_view word) const;

  // The country that a key names or whose people or language it names: "latvija" and "latvian" give "LV".
  std::optional<std::string_view> region_of(const std::string& key) const;

 private:
  void add_list(std::string_view list, Trait trait, Traits unless = {});
  void add_vocabulary(std::string_view vocabulary);
  void add_countries();

  boost::unordered_flat_map<std::string, Traits> entries_;
  boost::unordered_flat_map<std::string, std::string> regions_;
};

}
