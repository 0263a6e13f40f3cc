// Detection as a whole, service and core, on letters, e-mails and statements written by hand in each language
// whose small words detection knows (data/letters.txt). It fails when any language's share of people,
// organisations or places wholly hidden, its precision, or its share of citations left whole falls below the
// floor measured for the engine that the service runs.
#include "embedded/letters.h"

#include <map>

#include "base/lists.h"
#include "base/text.h"
#include "dict/detect.h"
#include "dict/tokenize/tokenize.h"
#include "sidecar/process.h"
#include "support/marked_letters.h"
#include "support/test_vault.h"

namespace quelmor::dict {
namespace {

using sidecar::SidecarClient, sidecar::SidecarProcess;

using test::MarkedLetter, test::MarkedValue;

std::vector<MarkedLetter> letters() {
  return test::read_marked_letters(embedded::letters_txt());
}

struct Share {
  void count(bool hit) { hits += hit, ++total; }
  double value() const { return total ? hits / total : 1; }
  double hits = 0, total = 0;
};

struct Figures {
  Share person, org, place, id, precision, citations;
};

// The lowest figures allowed, for the rules alone and with the model beside them.
struct Floors {
  double person, org, place, id, precision, citations;
};

Floors floors_for(std::string_view language, bool with_model) {
  // Measured on these letters; a floor lies a little under its figure, so that a change of a word's guess
  // does not fail the test, but a finder that stops working does.
  static const std::map<std::string_view, Floors> kRules{
      {"en", {0.9, 0.9, 0.9, 0.9, 0.9, 0.9}},  {"de", {0.9, 0.9, 0.9, 0.9, 0.55, 0.9}},
      {"fr", {0.9, 0.7, 0.9, 0.9, 0.9, 0.9}},  {"es", {0.9, 0.9, 0.9, 0.9, 0.85, 0.9}},
      {"it", {0.9, 0.9, 0.9, 0.9, 0.9, 0.9}},  {"nl", {0.9, 0.9, 0.9, 0.9, 0.9, 0.9}},
      {"pt", {0.9, 0.7, 0.9, 0.9, 0.85, 0.9}}, {"pl", {0.9, 0.45, 0.9, 0.9, 0.7, 0.9}},
  };
  // The model was taught on English news: it finds more firms, but takes more capitalised words of the other
  // languages for names.
  static const std::map<std::string_view, Floors> kWithModel{
      {"en", {0.9, 0.9, 0.9, 0.9, 0.9, 0.9}},  {"de", {0.9, 0.9, 0.9, 0.9, 0.9, 0.9}},
      {"fr", {0.9, 0.9, 0.9, 0.9, 0.9, 0.9}},  {"es", {0.9, 0.9, 0.9, 0.9, 0.9, 0.9}},
      {"it", {0.9, 0.9, 0.9, 0.9, 0.85, 0.9}}, {"nl", {0.85, 0.9, 0.9, 0.9, 0.9, 0.9}},
      {"pt", {0.9, 0.9, 0.9, 0.9, 0.9, 0.9}},  {"pl", {0.85, 0.45, 0.9, 0.9, 0.9, 0.9}},
  };
  return (with_model ? kWithModel : kRules).at(language);
}

bool is_name_token(std::string_view token) {
  return token.starts_with("PERSON_") || token.starts_with("ORG_") || token.starts_with("LOCATION_");
}

class Letters : public testing::Test {
 protected:
  // What leaves the computer for one letter, as its first text in a new workspace.
  std::vector<Replacement> replaced(const MarkedLetter& letter) {
    test::TestVault vault;
    const Policy policy;
    const auto spans = detect(letter.text, policy, client, Sensitivity::Standard);
    return vault.conn.transaction([&] {
      return tokenize::tokenize(vault.conn, vault.workspace_id, letter.text, spans, {}).replacements;
    });
  }

  void score(const MarkedLetter& letter, Figures& figures) {
    std::vector<bool> hidden(letter.text.size()), named(letter.text.size());
    for (const MarkedValue& mark : letter.marks) {
      if (mark.type != "CITATION") std::fill(named.begin() + mark.start, named.begin() + mark.end, true);
    }
    for (const Replacement& replacement : replaced(letter)) {
      std::fill(hidden.begin() + replacement.start, hidden.begin() + replacement.end, true);
      if (is_name_token(replacement.token)) {
        figures.precision.count(
            std::any_of(named.begin() + replacement.start, named.begin() + replacement.end, std::identity{}));
      }
    }
    for (const MarkedValue& mark : letter.marks) {
      const auto from = hidden.begin() + mark.start, to = hidden.begin() + mark.end;
      if (mark.type == "CITATION") {
        figures.citations.count(std::none_of(from, to, std::identity{}));
        continue;
      }
      // Titles and honorifics in a mark ("Dr.", "Frau") need not be hidden.
      bool whole = true;
      for (const auto word :
           text::words(std::string_view(letter.text).substr(mark.start, mark.end - mark.start),
                       [](char32_t c) { return !text::is_alnum(c); })) {
        const size_t at = word.data() - letter.text.data();
        const bool title = lists::contains(kTitles, text::lower(word));
        whole = whole && (title || std::all_of(hidden.begin() + at, hidden.begin() + at + word.size(),
                                               std::identity{}));
      }
      const std::map<std::string_view, Share*> kinds{
          {"PERSON", &figures.person}, {"ORG", &figures.org}, {"LOC", &figures.place}, {"ID", &figures.id}};
      kinds.at(mark.type)->count(whole);
    }
  }

  static constexpr std::array kTitles{"dr", "mr", "mrs", "ms", "herr", "frau", "monsieur", "madame"};

  SidecarProcess service = SidecarProcess::spawn_bundled(sidecar::bundled().value(), std::nullopt);
  SidecarClient client = service.client();
};

TEST_F(Letters, EveryLanguageKeepsItsFloors) {
  const std::string engine = client.health().detector;
  const bool with_model = engine != "rules";
  std::map<std::string, Figures> by_language;
  for (const MarkedLetter& letter : letters()) score(letter, by_language[letter.language]);
  ASSERT_EQ(by_language.size(), 8U);
  std::printf("detection engine: %s\n  language  people  firms  places  ids   precision  citations\n",
              engine.c_str());
  for (const auto& [language, figures] : by_language) {
    std::printf("  %-8s  %.2f    %.2f   %.2f    %.2f  %.2f       %.2f\n", language.c_str(),
                figures.person.value(), figures.org.value(), figures.place.value(), figures.id.value(),
                figures.precision.value(), figures.citations.value());
    const Floors floor = floors_for(language, with_model);
    EXPECT_GE(figures.person.value(), floor.person) << language;
    EXPECT_GE(figures.org.value(), floor.org) << language;
    EXPECT_GE(figures.place.value(), floor.place) << language;
    EXPECT_GE(figures.id.value(), floor.id) << language;
    EXPECT_GE(figures.precision.value(), floor.precision) << language;
    EXPECT_GE(figures.citations.value(), floor.citations) << language;
  }
}

}
}
