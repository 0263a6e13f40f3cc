// The embedder against the sentence vectors that the reference implementation computed for the tiny BERT
// model (tools/model-reference) from one padded batch, texts that a model might choke on, and the service
// that finds an embedding model in its models folder.
#include <cmath>
#include <cstring>

#include "base/json.h"
#include "base/text.h"
#include "meaning/model_embedder.h"
#include "service_test.h"
#include "support/temp_folder.h"

namespace quelmor::sidecar {
namespace {

const fs::path kTinyBert = fs::path(MODEL_DATA) / "tiny-bert";
constexpr float kTolerance = 1e-4F;
constexpr EmbedModel kPlain{"plain", "", "", 0.5F};

struct Sentence {
  std::string text;
  std::vector<int32_t> ids;
  std::vector<float> vector;
};
BOOST_DESCRIBE_STRUCT(Sentence, (), (text, ids, vector))

struct Reference {
  std::string name;
  std::optional<std::vector<Sentence>> sentences;  // of the BERT model alone
};
BOOST_DESCRIBE_STRUCT(Reference, (), (name, sentences))

struct References {
  std::vector<Reference> models;
};
BOOST_DESCRIBE_STRUCT(References, (), (models))

const std::vector<Sentence>& reference_sentences() {
  static const std::vector<Sentence> read = [] {
    for (Reference& model :
         json::read<References>(test::read_file(fs::path(MODEL_DATA) / "reference.json")).models) {
      if (model.name == "tiny-bert") return std::move(model.sentences).value_or(std::vector<Sentence>{});
    }
    return std::vector<Sentence>{};
  }();
  return read;
}

double length_of(const std::vector<float>& vector) {
  double squares = 0;
  for (const float v : vector) squares += static_cast<double>(v) * v;
  return std::sqrt(squares);
}

class ModelEmbedderTest : public testing::Test {
 protected:
  model::WorkQueue queue{1};
  ModelEmbedder embedder{kTinyBert, kPlain, queue};
};

// One request holds texts of different lengths, the last cut to the model's longest sequence; the
// reference read them as one batch with padding.
TEST_F(ModelEmbedderTest, GivesTheReferenceVectorsOfABatch) {
  const auto& sentences = reference_sentences();
  ASSERT_THAT(sentences, SizeIs(6));
  std::vector<std::string> texts;
  for (const Sentence& sentence : sentences) texts.push_back(sentence.text);
  const auto vectors = embedder.embed(texts, Embedder::Use::Passage);
  ASSERT_THAT(vectors, SizeIs(sentences.size()));
  for (size_t i = 0; i < sentences.size(); ++i) {
    EXPECT_EQ(embedder.ids(sentences[i].text, Embedder::Use::Passage), sentences[i].ids) << sentences[i].text;
    ASSERT_THAT(vectors[i], SizeIs(sentences[i].vector.size()));
    for (size_t j = 0; j < vectors[i].size(); ++j) {
      EXPECT_NEAR(vectors[i][j], sentences[i].vector[j], kTolerance) << sentences[i].text << ", value " << j;
    }
  }
}

TEST_F(ModelEmbedderTest, GivesAVectorOfLengthOneForAnyText) {
  std::string many_words;
  for (int i = 0; i < 10'000; ++i) many_words += "court ";
  const std::vector<std::string> texts{"",
                                       "a",
                                       many_words,
                                       std::string(20'000, 'x'),
                                       "...!!! ??? ---",
                                       "Управление по делам, Москва",
                                       "محكمة الاستئناف في القاهرة",
                                       "東京で会議 👨‍👩‍👧",
                                       std::string("\x01\x02\xff\xfe binary \x80", 14)};
  const auto vectors = embedder.embed(texts, Embedder::Use::Query);
  ASSERT_THAT(vectors, SizeIs(texts.size()));
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_THAT(vectors[i], SizeIs(embedder.model().dim)) << i;
    EXPECT_NEAR(length_of(vectors[i]), 1.0, 1e-4) << i;
  }
  EXPECT_THAT(embedder.ids(many_words, Embedder::Use::Query), SizeIs(40));
  EXPECT_THAT(embedder.embed({}, Embedder::Use::Passage), IsEmpty());
}

TEST_F(ModelEmbedderTest, PutsTheModelsPrefixBeforeQueriesAndPassages) {
  const ModelEmbedder prefixed(kTinyBert, {"prefixed", "a ", "court ", 0.5F}, queue);
  const std::string text = "Michael met Zoë";
  EXPECT_EQ(prefixed.ids(text, Embedder::Use::Query), embedder.ids("a " + text, Embedder::Use::Passage));
  EXPECT_EQ(prefixed.ids(text, Embedder::Use::Passage), embedder.ids("court " + text, Embedder::Use::Query));
  EXPECT_NE(prefixed.embed(std::vector{text}, Embedder::Use::Query),
            prefixed.embed(std::vector{text}, Embedder::Use::Passage));
}

// A model whose weights are all NaN gives no vector to be taken for a ranking.
TEST(ModelEmbedder, RefusesAVectorThatIsNotANumber) {
  const test::TempFolder folder;
  for (const auto& entry : fs::directory_iterator(kTinyBert))
    fs::copy_file(entry.path(), folder / entry.path().filename());
  std::string weights = test::read_file(folder / "model.safetensors");
  uint64_t header = 0;
  std::memcpy(&header, weights.data(), 8);
  std::fill(weights.begin() + static_cast<ptrdiff_t>(8 + header), weights.end(), '\xff');
  test::write_file(folder / "model.safetensors", weights);
  model::WorkQueue queue(1);
  const ModelEmbedder embedder(folder.path(), kPlain, queue);
  EXPECT_EQ(ERROR_OF(embedder.embed(std::vector<std::string>{"a"}, Embedder::Use::Query)).code,
            "model.failed");
}

// The service as installed, with its models folder given.
SidecarProcess start_with_models(const fs::path& models) {
  const fs::path resources = sidecar::bundled().value();
  return SidecarProcess::start(
      {.program = resources / "sidecar/tw-sidecar", .folder = resources, .env = {{"TW_MODELS_DIR", models}}},
      std::chrono::seconds(60));
}

// A models folder holding a copy of the tiny model as the preferred embedding model, with one file written.
fs::path models_with(const test::TempFolder& models, const std::string& file, const std::string& content) {
  const fs::path folder = models / std::string(kEmbedModels[0].name);
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(kTinyBert))
    fs::copy_file(entry.path(), folder / entry.path().filename());
  test::write_file(folder / file, content);
  return models.path();
}

// Vectors are stored under the model's name, so a new revision of the model must bear another name.
TEST(EmbedService, NamesItsModelWithTheRevisionAndEmbedsWithIt) {
  const test::TempFolder models;
  const SidecarProcess service = start_with_models(models_with(models, "revision", "0123456789abcdef0123\n"));
  auto client = service.client();
  const auto health = client.health();
  const std::string name = text::concat(kEmbedModels[0].name, "@0123456789ab");
  EXPECT_EQ(health.embedder, name);
  EXPECT_EQ(health.dim, 32U);
  const Sentence& reference = reference_sentences().at(2);
  const auto answer = client.embed("query", {reference.text, ""});
  EXPECT_EQ(answer.model, name);
  EXPECT_EQ(answer.dim, 32U);
  EXPECT_FLOAT_EQ(answer.threshold, kEmbedModels[0].threshold);
  ASSERT_THAT(answer.vectors, SizeIs(2));
  ASSERT_THAT(answer.vectors[0], SizeIs(32));
  // The service runs its preferred model quantised: its vector points where the one in floats does, to
  // within a cosine of 0.995 (0.9996 when measured).
  ASSERT_EQ(kEmbedModels[0].precision, model::Precision::Int8);
  float cosine = 0;
  for (size_t j = 0; j < 32; ++j) cosine += answer.vectors[0][j] * reference.vector[j];
  EXPECT_GT(cosine, 0.995F);
}

TEST(EmbedService, RunsWithoutAModelThatItCannotRead) {
  const test::TempFolder models;
  const SidecarProcess service = start_with_models(models_with(models, "model.safetensors", "truncated"));
  auto client = service.client();
  EXPECT_FALSE(client.health().embedder);
  EXPECT_EQ(ERROR_OF(client.embed("passage", {"a"})).code, "search.no_model");
}

}
}
