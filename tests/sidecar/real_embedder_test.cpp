// The embedding models that the bundle holds, where ./dev has fetched them: a question is closer to the
// passage that answers it than to the others.
#include "meaning/model_embedder.h"
#include "model/models_folder.h"
#include "support/expect.h"

namespace quelmor::sidecar {
namespace {

float dot(const std::vector<float>& a, const std::vector<float>& b) {
  float sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += a[i] * b[i];
  return sum;
}

// Each model that the bundle holds.
TEST(RealEmbedder, PutsTheAnsweringPassageFirst) {
  const auto models = model::models_folder();
  size_t present = 0;
  for (const EmbedModel& model : kEmbedModels) {
    if (!models || !std::filesystem::is_directory(*models / model.name)) continue;
    ++present;
    model::WorkQueue queue(2);
    const ModelEmbedder embedder(*models / model.name, model, queue);
    const std::vector<std::string> passages{
        "The tenant shall pay the rent on the first day of each month.",
        "The court dismissed the appeal and ordered the appellant to pay costs.",
        "Bananas are a good source of potassium.",
    };
    const auto vectors = embedder.embed(passages, Embedder::Use::Passage);
    struct Case {
      std::string question;
      size_t answer;
      bool in_another_language = false;  // asked only of the model of many languages
    };
    for (const auto& [question, answer, in_another_language] :
         std::vector<Case>{{"When is the rent due?", 0},
                           {"Was the appeal rejected?", 1},
                           {"which fruit has potassium", 2},
                           {"Wann ist die Miete f\u00e4llig?", 0, true}}) {
      if (in_another_language && model.name != "paraphrase-multilingual-MiniLM-L12-v2") continue;
      const auto asked = embedder.embed(std::vector{question}, Embedder::Use::Query).at(0);
      for (size_t i = 0; i < passages.size(); ++i) {
        if (i == answer) continue;
        EXPECT_GT(dot(asked, vectors[answer]), dot(asked, vectors[i]))
            << model.name << ": " << question << " / " << i;
      }
    }
  }
  if (present == 0) GTEST_SKIP() << "Skipped: the bundle holds no embedding model; ./dev bench fetches them.";
}

// A model quantised keeps its name, so its vectors must stand in for those that it made in floats, which a
// vault holds from before: each passage's two vectors lie within a cosine of 0.998 (0.9995 when measured),
// closer to each other than a passage to its translation.
TEST(RealEmbedder, QuantisedGivesTheVectorsOfFloats) {
  const auto models = model::models_folder();
  size_t present = 0;
  for (EmbedModel model : kEmbedModels) {
    if (!models || !std::filesystem::is_directory(*models / model.name) ||
        model.precision != model::Precision::Int8)
      continue;
    ++present;
    model::WorkQueue queue(2);
    const std::vector<std::string> passages{
        "The tenant shall pay the rent on the first day of each month.",
        "Der Mieter zahlt die Miete am ersten Werktag jedes Monats.",
        "The court dismissed the appeal and ordered the appellant to pay costs.",
    };
    const auto quantised =
        ModelEmbedder(*models / model.name, model, queue).embed(passages, Embedder::Use::Passage);
    model.precision = model::Precision::Float32;
    const auto exact =
        ModelEmbedder(*models / model.name, model, queue).embed(passages, Embedder::Use::Passage);
    for (size_t i = 0; i < passages.size(); ++i) {
      EXPECT_GT(dot(quantised[i], exact[i]), 0.998F) << model.name << ": " << passages[i];
      for (size_t j = 0; j < passages.size(); ++j) {
        if (j == i) continue;
        EXPECT_GT(dot(quantised[i], exact[i]), dot(exact[i], exact[j])) << passages[i];
      }
    }
  }
  if (present == 0) GTEST_SKIP() << "Skipped: the bundle holds no quantised embedding model.";
}

// A request of passages goes through the model a few at a time, their rows in one product and their threads
// shared: each passage still gets the vector that it gets alone, in floats and quantised, whatever its
// length, whether it fills a step or shares it, and cut where the model stops reading.
TEST(RealEmbedder, GivesEachPassageOfABatchTheVectorItGetsAlone) {
  const auto models = model::models_folder();
  size_t present = 0;
  std::string clause = "The tenant shall keep the premises in good repair throughout the term";
  std::vector<std::string> passages{"Rent.", "Der Mieter zahlt die Miete am ersten Werktag jedes Monats."};
  for (int words = 0; passages.size() < 14; ++words) {
    clause += words % 3 == 0 ? ", and notice is given in writing" : " to the landlord";
    if (words % 2 == 0) passages.push_back(clause + ".");
  }
  passages.push_back(std::string(4000, 'x') + " court");
  for (EmbedModel model : kEmbedModels) {
    if (!models || !std::filesystem::is_directory(*models / model.name)) continue;
    ++present;
    for (const model::Precision precision : {model::Precision::Float32, model::Precision::Int8}) {
      model.precision = precision;
      model::WorkQueue queue(2);
      const ModelEmbedder embedder(*models / model.name, model, queue);
      const auto together = embedder.embed(passages, Embedder::Use::Passage);
      ASSERT_THAT(together, SizeIs(passages.size()));
      for (size_t i = 0; i < passages.size(); ++i) {
        const auto alone = embedder.embed(std::vector{passages[i]}, Embedder::Use::Passage).at(0);
        ASSERT_THAT(together[i], SizeIs(alone.size()));
        for (size_t j = 0; j < alone.size(); ++j) {
          ASSERT_NEAR(together[i][j], alone[j], 1e-4F)
              << model.name << (precision == model::Precision::Int8 ? " in integers" : " in floats")
              << ", passage " << i << ", value " << j;
        }
      }
    }
  }
  if (present == 0) GTEST_SKIP() << "Skipped: the bundle holds no embedding model; ./dev bench fetches them.";
}

// The pieces of the model of many languages are those that its own tokenizer gives.
TEST(RealEmbedder, CutsTextsOfManyLanguagesAsTheModelsOwnTokenizer) {
  const auto models = model::models_folder();
  const std::filesystem::path folder = models.value_or("") / "paraphrase-multilingual-MiniLM-L12-v2";
  if (!models || !std::filesystem::is_directory(folder))
    GTEST_SKIP() << "Skipped: the bundle holds no such model.";
  model::WorkQueue queue(1);
  const ModelEmbedder embedder(
      folder,
      *std::ranges::find(kEmbedModels, std::string_view("paraphrase-multilingual-MiniLM-L12-v2"),
                         &EmbedModel::name),
      queue);
  const struct {
    std::string text;
    std::vector<int32_t> ids;
  } kTexts[] = {
      {"Der Mieter zahlt die Miete am ersten Werktag jedes Monats.",
       {0, 1310, 77356, 56, 6, 57292, 18, 68, 77356, 13, 444, 13911, 34371, 6936, 68702, 49860, 7, 5, 2}},
      {"Le locataire paie le loyer \u00e0 l'avance; r\u00e9siliation du bail.",
       {0,  636,   64040, 44386, 249,   478,  95,  459,   8889, 253, 96,
        25, 95013, 74,    3537,  21050, 2320, 115, 97910, 5,    2}},
      {"\uff26\uff55\uff4c\uff4c width \u2460, na\u00efve caf\u00e9 \u4e2d\u6587\u6d4b\u8bd5 \u0663 "
       "\u03a9mega",
       {0, 9312, 6, 146984, 106, 4, 24, 9392, 272, 26216, 6, 32095, 49125, 6, 58684, 6, 20723, 87849, 2}},
  };
  for (const auto& [text, ids] : kTexts) EXPECT_EQ(embedder.ids(text, Embedder::Use::Query), ids) << text;
}

}
}
