// The Unigram tokenizer of SentencePiece vocabularies: the cut whose scores add up highest, unknown
// characters, and the texts that a tokenizer might choke on.
#include "model/unigram.h"

#include "support/expect.h"
#include "support/temp_folder.h"

namespace quelmor::model {
namespace {

const std::vector<ScoredPiece> kVocabulary{
    {"<s>", 0},         {"<pad>", 0},      {"</s>", 0},         {"<unk>", 0},
    {"\u2581", -3},     {"\u2581the", -2}, {"\u2581re", -5},    {"nt", -5},
    {"\u2581rent", -6}, {"\u2581ren", -4}, {"t", -4},           {"s", -3},
    {"\u2581mi", -6},   {"ete", -6},       {"\u2581Miete", -7}, {"\u2581\u00e9t\u00e9", -6},
};

TEST(Unigram, CutsEachWordSoThatItsScoresAddUpHighest) {
  const Unigram pieces(kVocabulary);
  const struct {
    std::string text;
    std::vector<int32_t> ids;
  } kCases[] = {
      {"the rent", {5, 8}},  // "▁rent" at -6 beats "▁ren" "t" at -8 and "▁re" "nt" at -10
      {"rents", {8, 11}},
      {"  the\u00a0\t rent\n", {5, 8}},   // any white space parts words, and none is a piece
      {"Miete", {14}},                    // case is kept: "▁mi" does not match
      {"\u00e9t\u00e9", {15}},            // accents are kept
      {"e\u0301te\u0301", {15}},          // as composed
      {"\uff52\uff45\uff4e\uff54", {8}},  // full-width letters read as plain ones
      {"rent\u4e2d\u6587", {8, 3}},       // unknown characters that follow one another are one unknown piece
      {"\u4e2d", {4, 3}},
      {"", {}},
      {" \u200b ", {}},
  };
  for (const auto& [text, ids] : kCases) EXPECT_EQ(pieces.tokenize(text), ids) << text;
  EXPECT_EQ(pieces.first(), 0);
  EXPECT_EQ(pieces.last(), 2);
  EXPECT_THAT(pieces.tokenize(std::string(100'000, 't')), SizeIs(100'001)) << "the mark, then each letter";
}

TEST(Unigram, RefusesAFileThatDescribesNoUnigramVocabulary) {
  const test::TempFolder folder;
  const struct {
    std::string content;
    std::string why;
  } kFiles[] = {
      {"", "cannot be read as a tokenizer."},
      {R"({"model": {"type": "WordPiece", "vocab": []}})", "describes no Unigram tokenizer."},
      {R"({"model": {"type": "Unigram", "vocab": [["<s>", 0], ["</s>", 0]]}})", "lacks the piece <unk>."},
      {R"({"model": {"type": "Unigram", "vocab": [["<s>", 0, 1]]}})", "cannot be read as a tokenizer."},
  };
  for (const auto& [content, why] : kFiles) {
    test::write_file(folder / "tokenizer.json", content);
    EXPECT_THAT(error_from([&] { Unigram{folder.path()}; }).text(), EndsWith(why)) << content;
  }
  fs::remove(folder / "tokenizer.json");
  EXPECT_THAT(error_from([&] { Unigram{folder.path()}; }).text(),
              EndsWith("is missing, too large or cannot be read."));
}

}
}
