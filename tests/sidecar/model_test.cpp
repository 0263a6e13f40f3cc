// The encoder and its tokenizer against what the reference implementation computed for the same tiny
// models with random weights (tools/model-reference).
#include <cmath>
#include <cstring>

#include "base/json.h"
#include "base/text.h"
#include "model/token_classifier.h"
#include "model/wordpiece.h"
#include "support/expect.h"
#include "support/temp_folder.h"

namespace quelmor::model {
namespace {

const fs::path kModels = MODEL_DATA;
constexpr float kTolerance = 1e-4F;

struct ModelRun {
  std::vector<int32_t> ids;
  std::vector<std::vector<float>> logits;
};
BOOST_DESCRIBE_STRUCT(ModelRun, (), (ids, logits))

struct Tokenized {
  std::string text;
  std::vector<std::string> pieces;
  std::vector<std::array<size_t, 2>> spans;
};
BOOST_DESCRIBE_STRUCT(Tokenized, (), (text, pieces, spans))

struct Reference {
  std::string name;
  std::vector<ModelRun> runs;
  std::vector<Tokenized> tokens;
};
BOOST_DESCRIBE_STRUCT(Reference, (), (name, runs, tokens))

struct References {
  std::vector<Reference> models;
};
BOOST_DESCRIBE_STRUCT(References, (), (models))

const References& references() {
  static const References read = json::read<References>(test::read_file(kModels / "reference.json"));
  return read;
}

TEST(Encoder, GivesTheReferenceLogitsInEachArchitecture) {
  ASSERT_THAT(references().models, SizeIs(2));
  for (const Reference& reference : references().models) {
    const TokenClassifier model(kModels / reference.name);
    for (const ModelRun& run : reference.runs) {
      const Matrix logits = model.logits(run.ids);
      ASSERT_EQ(logits.rows, run.logits.size()) << reference.name;
      ASSERT_EQ(logits.cols, model.labels().size());
      for (size_t i = 0; i < logits.rows; ++i) {
        for (size_t j = 0; j < logits.cols; ++j) {
          EXPECT_NEAR(logits.row(i)[j], run.logits[i][j], kTolerance)
              << reference.name << ", " << run.ids.size() << " tokens, token " << i << ", label " << j;
        }
      }
    }
  }
}

// The named-entity model reads a long text's windows a few at a time, their rows stacked through the dense
// layers, and wants of each window only the rows that no other window reads better: each sequence of a
// batch, whatever its length and place in it, still gets the reference's logits, of all its rows or of
// those wanted.
TEST(Encoder, GivesEachSequenceOfABatchTheReferenceLogits) {
  for (const Reference& reference : references().models) {
    const TokenClassifier model(kModels / reference.name);
    std::vector<std::span<const int32_t>> sequences;
    for (const ModelRun& run : reference.runs) sequences.emplace_back(run.ids);
    sequences.emplace_back(reference.runs.front().ids);  // the first again, after the longer ones
    std::vector<Encoder::Rows> wanted;
    for (const std::span<const int32_t> ids : sequences) {
      wanted.push_back(ids.size() < 3 ? Encoder::Rows{0, ids.size()} : Encoder::Rows{1, ids.size() - 2});
    }
    const std::vector<Matrix> together = model.logits(sequences);
    const std::vector<Matrix> some = model.logits(sequences, wanted);
    ASSERT_THAT(together, SizeIs(sequences.size()));
    ASSERT_THAT(some, SizeIs(sequences.size()));
    for (size_t s = 0; s < together.size(); ++s) {
      const ModelRun& run = reference.runs[s % reference.runs.size()];
      ASSERT_EQ(together[s].rows, run.logits.size()) << reference.name << ", sequence " << s;
      ASSERT_EQ(some[s].rows, wanted[s].to - wanted[s].from) << reference.name << ", sequence " << s;
      for (size_t i = 0; i < together[s].rows; ++i) {
        for (size_t j = 0; j < together[s].cols; ++j) {
          EXPECT_NEAR(together[s].row(i)[j], run.logits[i][j], kTolerance)
              << reference.name << ", sequence " << s << ", token " << i << ", label " << j;
          if (i < wanted[s].from || i >= wanted[s].to) continue;
          EXPECT_NEAR(some[s].row(i - wanted[s].from)[j], run.logits[i][j], kTolerance)
              << reference.name << ", sequence " << s << ", token " << i << " of those wanted, label " << j;
        }
      }
    }
  }
}

// Eight at a time where the processor can, and the rest one at a time: 2001 values, from far below where
// e^x ends in floats to far above where erf reaches 1.
TEST(Matrix, GeluAndSoftmaxAreThoseOfTheirFormulas) {
  Matrix x(1, 2001);
  for (size_t i = 0; i < x.cols; ++i) x.values[i] = -100.0F + 0.1F * static_cast<float>(i);
  Matrix g = x;
  gelu(g);
  Matrix p = x;
  softmax_rows(p.values.data(), 1, p.cols);
  double sum = 0;
  for (const float v : x.values) sum += std::exp(static_cast<double>(v) - 100);
  for (size_t i = 0; i < x.cols; ++i) {
    const double v = x.values[i];
    EXPECT_NEAR(g.values[i], 0.5 * v * (1 + std::erf(v / std::sqrt(2.0))), 1e-6 * std::max(1.0, std::abs(v)))
        << v;
    const double share = std::exp(v - 100) / sum;
    EXPECT_NEAR(p.values[i], share, 1e-6 * share + 1e-38) << v;
  }
}

TEST(WordPiece, CutsHardStringsAsTheReferenceDoes) {
  for (const Reference& reference : references().models) {
    const WordPiece tokenizer(kModels / reference.name);
    for (const Tokenized& expected : reference.tokens) {
      std::vector<std::string> pieces;
      std::vector<std::array<size_t, 2>> spans;
      for (const Piece& piece : tokenizer.tokenize(expected.text)) {
        pieces.push_back(tokenizer.piece(piece.id));
        spans.push_back({piece.start, piece.end});
      }
      EXPECT_EQ(pieces, expected.pieces) << reference.name << ": " << expected.text;
      EXPECT_EQ(spans, expected.spans) << reference.name << ": " << expected.text;
    }
  }
}

TEST(WordPiece, NumbersTheWordsOfItsPieces) {
  const WordPiece tokenizer(kModels / "tiny-bert");
  std::vector<size_t> words;
  for (const Piece& piece : tokenizer.tokenize("unbelievable, courts")) words.push_back(piece.word);
  EXPECT_THAT(words, ElementsAre(0, 0, 0, 1, 2, 2));
}

// A safetensors file of the header given, padded to 8 bytes as the format wants, and then the data.
std::string safetensors(std::string header, std::string_view data) {
  while (header.size() % 8 != 0) header += ' ';
  std::string file(8, '\0');
  const uint64_t size = header.size();
  std::memcpy(file.data(), &size, 8);
  return file + header + std::string(data);
}

// Checkpoints of sentence encoders hold their position ids as whole numbers, which no layer reads.
TEST(Weights, HoldsTensorsOfWholeNumbersButGivesOnlyFloats) {
  const test::TempFolder folder;
  const float w[2] = {1.5F, -2.0F};
  const std::string data = std::string(16, '\1') + std::string(reinterpret_cast<const char*>(w), 8);
  const fs::path file = test::write_file(
      folder / "model.safetensors", safetensors(R"({"ids":{"dtype":"I64","shape":[2],"data_offsets":[0,16]},)"
                                                R"("w":{"dtype":"F32","shape":[2],"data_offsets":[16,24]}})",
                                                data));
  const Weights weights(file);
  EXPECT_THAT(weights.get("w", {2}), ElementsAre(1.5F, -2.0F));
  EXPECT_THAT(ERROR_OF(weights.get("ids", {2})).message,
              HasSubstr("ids as I64, which is not a floating-point"));

  test::write_file(file, safetensors(R"({"q":{"dtype":"Q4","shape":[2],"data_offsets":[0,1]}})", "x"));
  const AppError refusal = ERROR_OF(Weights{file});
  EXPECT_EQ(refusal.code, "model.refused");
  EXPECT_THAT(refusal.message, HasSubstr("q as Q4"));
}

// A copy of a tiny model with one file changed.
fs::path spoilt(const test::TempFolder& folder, const std::string& file, const std::string& content) {
  for (const auto& entry : fs::directory_iterator(kModels / "tiny-bert")) {
    fs::copy_file(entry.path(), folder / entry.path().filename());
  }
  if (content.empty()) {
    fs::remove(folder / file);
  } else {
    test::write_file(folder / file, content);
  }
  return folder.path();
}

TEST(Encoder, RefusesAMissingTruncatedOrMisshapenFileNamingIt) {
  const std::string weights = test::read_file(kModels / "tiny-bert/model.safetensors");
  std::string config = test::read_file(kModels / "tiny-bert/config.json");
  const std::string wider =
      text::replace_all(config, "\"intermediate_size\": 64", "\"intermediate_size\": 80");
  ASSERT_NE(wider, config);
  struct Case {
    std::string file, content, named;  // the file changed, its content ("" removes it), the file blamed
  };
  const std::vector<Case> cases{
      {"model.safetensors", "", "model.safetensors"},
      {"model.safetensors", weights.substr(0, weights.size() - 100), "model.safetensors"},
      {"model.safetensors", weights.substr(0, 5), "model.safetensors"},
      {"model.safetensors", std::string("\xff\xff\xff\xff\xff\xff\xff\x7f", 8) + weights.substr(8),
       "model.safetensors"},
      {"config.json", wider, "model.safetensors"},
      {"config.json", "", "config.json"},
      {"config.json", "{\"model_type\": \"gpt2\"}", "config.json"},
  };
  for (const Precision precision : {Precision::Float32, Precision::Int8}) {
    for (const auto& [file, content, named] : cases) {
      const test::TempFolder folder;
      const AppError refusal = ERROR_OF(TokenClassifier(spoilt(folder, file, content), precision));
      EXPECT_EQ(refusal.code, "model.refused") << file << " of " << content.size() << " bytes";
      EXPECT_THAT(refusal.message, HasSubstr((folder / named).string())) << file << " of " << content.size();
    }
  }
}

}
}
