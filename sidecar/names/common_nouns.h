// In a language that writes every noun with a capital ("die Betonung der Zeichen", "der Kläger"), a capital
// says nothing of a name, and neither the rules nor a model taught on another language can tell the two. The
// system's spelling dictionary of the language can: it knows the language's nouns, and a word it does not
// know is rare enough to be a name ("Wittreck"). So there a guess stands only when something tells a name:
// - a place that a finder is sure of: a model taught on another language still knows its towns ("München");
// - a legal form in it ("Koch GmbH"), or an honorific in it or just before it ("Herrn Richter");
// - a word of two capitals or more and no small letter ("BGH", but not "II"), which is no noun of the
// language;
// - a capitalised word that the dictionary does not know, or that the lists know as a first name, a surname
//   or a place, unless it opens the guess after a word that makes a noun of it ("zur Hand", "am Ende").
// In every language, a legal form just after a firm's name, perhaps after a comma, is taken into it
// ("Baugenossenschaft Lausitz eG", "Têxteis Vale do Ave, Lda."). Nouns joined by
// small words before the word that tells a name are cut from the guess ("Rahmen des
// Vollzugs des SGB II" is "SGB II"), but where that word is a legal form ("Bank für Gemeinwirtschaft AG").
// Capitals say as little in a heading or a form written in them ("AÇÃO CÍVEL ORIGINÁRIA"), in every
// language: there a word tells a name only where the dictionary does not know it, or the lists know it as one
// ("RICARDO LEWANDOWSKI", "MATO GROSSO"). Where the system has no dictionary of the language, the guesses
// stand as they are.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "names/lexicon.h"
#include "server/engines.h"

namespace quelmor::sidecar {

// Where Debian installs the dictionaries of its hunspell-* packages.
inline const std::filesystem::path kSystemDictionaries = "/usr/share/hunspell";

// The spelling dictionaries of a folder (<name>.aff and <name>.dic, named as in languages.h), each read when
// it is first asked for. Safe to share between threads.
class Spelling {
 public:
  explicit Spelling(std::filesystem::path folder = kSystemDictionaries);
  ~Spelling();

  // Whether the folder has the dictionary, and it can be read.
  bool has(std::string_view dictionary) const;

  // Whether the dictionary knows the word as it is written; false where there is no such dictionary.
  bool knows(std::string_view dictionary, std::string_view word) const;

 private:
  class Dictionary;
  Dictionary* find(std::string_view dictionary) const;

  std::filesystem::path folder_;
  mutable std::mutex mutex_;
  mutable std::map<std::string, std::unique_ptr<Dictionary>, std::less<>> read_;  // null where there is none
};

// The guesses, less those of common nouns: of every guess when the text's language writes its nouns with a
// capital, else of those written in capitals.
std::vector<Guess> without_common_nouns(std::string_view text, std::vector<Guess> guesses,
                                        const Lexicon& lexicon, const Spelling& spelling);

}
