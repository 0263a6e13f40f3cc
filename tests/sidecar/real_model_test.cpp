// The named-entity model that the bundle ships, where ./dev has fetched it, joined with the rules: the
// names of a few texts written here are found whole, and the small words of a letter are left alone.
#include "base/files.h"
#include "base/text.h"
#include "names/joined_finder.h"
#include "names/model_choice.h"
#include "support/expect.h"

namespace quelmor::sidecar {
namespace {

// A text with what must and must not be found in it. The two lists differ in strictness: a guess
// may reach beyond a name, but may not touch even one letter of a word in no_names. Words in
// neither list, such as "Bank" in the German letter, may go either way.
struct Case {
  std::string text;
  std::vector<std::pair<std::string, EntityType>> names;  // each inside a guess of its type
  std::vector<std::string> no_names;                      // each, where it stands as a word, in no guess
};

class RealModel : public testing::Test {
 protected:
  // Skipping here also skips the test's body, so the optionals below are never read while empty.
  void SetUp() override {
    const auto folder = name_model_folder();
    if (!folder) GTEST_SKIP() << "Skipped: the bundle holds no named-entity model; ./dev test fetches it.";
    model.emplace(*folder, queue, name_model_precision(folder->filename().string()));
    joined.emplace(rules, *model);
  }

  // Finds the names of the story once, then holds all the guesses against both lists.
  void expect(const Case& story) {
    const auto guesses = joined->find(story.text);
    std::string listed;
    for (const Guess& guess : guesses) {
      listed += text::concat(" [", to_word(guess.type), ' ',
                             story.text.substr(guess.start, guess.end - guess.start), ' ', guess.score, ']');
    }
    // Attaches the full list of guesses, with scores, to each failure reported below.
    SCOPED_TRACE("guesses:" + listed);
    // One guess must hold the whole range; two guesses that each cover half a name don't count.
    // Without a type, a guess of another type will do.
    const auto covered = [&](size_t start, size_t end, std::optional<EntityType> type) {
      return std::ranges::any_of(guesses, [&](const Guess& guess) {
        return guess.start <= start && end <= guess.end && (!type || guess.type == *type);
      });
    };
    // Ends are exclusive, so a guess at 0-9 does not touch a word at 9-14.
    const auto touched = [&](size_t start, size_t end) {
      return std::ranges::any_of(guesses,
                                 [&](const Guess& guess) { return guess.start < end && start < guess.end; });
    };
    for (const auto& [name, type] : story.names) {
      // Only the first occurrence is checked, and a name that the text doesn't hold ends the check
      // of this story.
      const size_t at = story.text.find(name);
      ASSERT_NE(at, std::string::npos) << name;
      EXPECT_TRUE(covered(at, at + name.size(), type)) << name << " in: " << story.text;
    }
    for (const std::string& word : story.no_names) {
      // Compares whole words with their case, so "Von" and "von" need an entry each, and each
      // occurrence is checked.
      for (const auto found : text::words(story.text, [](char32_t c) { return !text::is_letter(c); })) {
        if (found != word) continue;
        // Takes the place of this very occurrence, where a search by spelling would return to the
        // first one or stop inside a longer word.
        const size_t at = text::offset_in(story.text, found);
        EXPECT_FALSE(touched(at, at + found.size())) << word << " in: " << story.text;
      }
    }
  }

  // Members are destroyed in reverse order, so the joined finder goes before the model, and the
  // model before the queue it was built with.
  const RuleFinder rules;
  model::WorkQueue queue{model::model_threads()};
  std::optional<ModelFinder> model;
  std::optional<JoinedFinder> joined;
};

TEST_F(RealModel, FindsTheNamesOfALetterWhole) {
  // The firm is listed without the full stop after "Ltd", so a guess passes with or without it.
  expect(
      {"Yesterday Margaret Holloway of Fenwick Logistics flew from Rotterdam to meet the board of "
       "Harrow & Vane Ltd.",
       {{"Margaret Holloway", EntityType::Person},
        {"Fenwick Logistics", EntityType::Org},
        {"Rotterdam", EntityType::Location},
        {"Harrow & Vane Ltd", EntityType::Org}},
       {"Yesterday", "board"}});
  expect(
      {"Dear Mr Okonkwo,\n\nThank you for your letter of Monday. Priya Raman will call you from our "
       "Glasgow office.\n\nKind regards,\nSimon",
       {{"Okonkwo", EntityType::Person},
        {"Priya Raman", EntityType::Person},
        {"Glasgow", EntityType::Location}},
       {"Dear", "Thank", "Monday", "Kind", "regards"}});
}

// The header labels "Von" and "De" stand right before a name and look like particles of a surname,
// so a guess that swallowed one would fail, even with the name itself found.
TEST_F(RealModel, LeavesTheSmallWordsOfALetterInAnotherLanguage) {
  expect(
      {"Von: Jürgen Weber\nBetreff: Ihre Rechnung\n\nSehr geehrte Damen und Herren, wir haben von der "
       "Bank am Montag nichts gehört.",
       {{"Jürgen Weber", EntityType::Person}},
       {"Von", "Betreff", "Sehr", "Damen", "von", "der", "Montag"}});
  expect(
      {"De : Camille Rousseau\nObjet : Facture\n\nBonjour, merci de me transmettre le numéro de la "
       "salariée.\n\nBien cordialement",
       {{"Camille Rousseau", EntityType::Person}},
       {"De", "Objet", "Facture", "Bonjour", "de", "la", "Bien", "cordialement"}});
}

}
}
