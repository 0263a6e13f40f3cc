// The model's reading of a text, with the tiny random model: where it stops, and that its guesses lie on
// the text whatever it guesses.
#include "names/model_finder.h"

#include "base/utf8.h"
#include "support/expect.h"

namespace quelmor::sidecar {
namespace {

const std::filesystem::path kTinyModel = std::filesystem::path(MODEL_DATA) / "tiny-distilbert";

void expect_on_words(std::string_view text, const ModelReading& reading) {
  for (const Guess& guess : reading.guesses) {
    ASSERT_LT(guess.start, guess.end);
    ASSERT_LE(guess.end, reading.read_to);
    EXPECT_EQ(text::char_at(text, guess.start).start, guess.start);
    EXPECT_GE(guess.score, kPossible);
  }
}

// A model taught on news reads "MARIA IVATÔNIA" in a court's heading as no one; it is given the heading as
// "Maria Ivatônia", byte for byte where the original stands.
TEST(ModelFinder, IsGivenAHeadingInCapitalsWithACapitalAtTheHeadOfEachWord) {
  for (auto [written, seen] : {
           std::pair{"GABINETE DA DESEMBARGADORA MARIA IVATÔNIA",
                     "Gabinete Da Desembargadora Maria Ivatônia"},
           // Alone among small letters, a word in capitals is an abbreviation or a name as it stands; an
           // initial with its full stop joins two such words, a letter alone does not.
           {"Das BGH hat die NATO angerufen.", "Das BGH hat die NATO angerufen."},
           {"Desembargador ROMÃO C. OLIVEIRA - Vogal", "Desembargador Romão C. Oliveira - Vogal"},
           {"vgl. BGH V ZR 12/03", "vgl. BGH V ZR 12/03"},
           // A heading ends with its line; a letter of one letter is no heading.
           {"Das BGH\nNATO hat A B angerufen.", "Das BGH\nNATO hat A B angerufen."},
           // A letter whose small form has another length stays.
           {"İSTANBUL ŞUBESİ", "İstanbul Şubesİ"},
           {"", ""},
       }) {
    EXPECT_EQ(as_model_reads(written), seen);
  }
}

TEST(ModelFinder, ReadsAShortTextWholeAndALongOneUpToWhereAWordEnds) {
  model::WorkQueue queue(1);
  const ModelFinder finder(kTinyModel, queue);
  const std::string short_text = "Ｍｉｃｈａｅｌ met Zoë in 東京 on Monday.";
  const ModelReading whole = finder.read(short_text);
  EXPECT_EQ(whole.read_to, short_text.size());
  expect_on_words(short_text, whole);

  std::string long_text;
  while (long_text.size() < 400'000) long_text += "Michael Müller met Zoë in Zürich, unbelievable courts. ";
  const ModelReading part = finder.read(long_text);
  EXPECT_LT(part.read_to, long_text.size());
  EXPECT_GT(part.read_to, 200'000U);
  EXPECT_EQ(long_text[part.read_to - 1], ' ');
  expect_on_words(long_text, part);
  EXPECT_EQ(finder.read("").read_to, 0U);
}

}
}
