// The embedding model that the bundle ships, where ./dev has fetched it: a question is closer to the
// passage that answers it than to the others.
#include "meaning/model_embedder.h"
#include "support/expect.h"

namespace quelmor::service {
namespace {

float dot(const std::vector<float>& a, const std::vector<float>& b) {
  float sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += a[i] * b[i];
  return sum;
}

TEST(RealEmbedder, PutsTheAnsweringPassageFirst) {
  const auto found = embed_model_folder();
  if (!found) GTEST_SKIP() << "Skipped: the bundle holds no embedding model; ./dev bench fetches them.";
  model::WorkQueue queue(2);
  const ModelEmbedder embedder(found->folder, found->model, queue);
  const std::vector<std::string> passages{
      "The tenant shall pay the rent on the first day of each month.",
      "The court dismissed the appeal and ordered the appellant to pay costs.",
      "Bananas are a good source of potassium.",
  };
  const auto vectors = embedder.embed(passages, Embedder::Use::Passage);
  struct Case {
    std::string question;
    size_t answer;
  };
  for (const auto& [question, answer] : std::vector<Case>{
           {"When is the rent due?", 0}, {"Was the appeal rejected?", 1}, {"which fruit has potassium", 2}}) {
    const auto asked = embedder.embed(std::vector{question}, Embedder::Use::Query).at(0);
    for (size_t i = 0; i < passages.size(); ++i) {
      if (i == answer) continue;
      EXPECT_GT(dot(asked, vectors[answer]), dot(asked, vectors[i])) << question << " / " << i;
    }
  }
}

}
}
