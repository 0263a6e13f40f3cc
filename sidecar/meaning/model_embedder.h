// Sentence vectors from an encoder of the BERT family: the text, after the model's prefix for its use, is
// cut to the model's longest sequence, encoded, and the last hidden states of all its tokens (the first and
// last marks among them) are averaged and scaled to length 1. The model's pieces are WordPiece ones (its
// vocab.txt) or, for a SentencePiece vocabulary of many languages, Unigram ones (its tokenizer.json).
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <variant>

#include "model/encoder.h"
#include "model/unigram.h"
#include "model/wordpiece.h"
#include "model/work_queue.h"
#include "server/engines.h"

namespace quelmor::sidecar {

// What a model's folder does not say: the prefixes that its training put before questions and
// passages, the similarity from which a passage counts as close to a question, and whether its products are
// taken in 8-bit integers (where its nDCG@10 and recall@100 on the retrieval benchmark stay within 0.01 of
// its own in floats). Its vectors then lie within a cosine of 0.999 of those in floats, so that they keep
// the model's name: a vault's vectors made in floats are still searched with the new ones.
struct EmbedModel {
  std::string_view name;
  std::string_view query_prefix;
  std::string_view passage_prefix;
  float threshold;
  model::Precision precision = model::Precision::Float32;
};

// By preference; the first is the one that the build fetches (cmake/models.cmake pins them all): it reads
// fifty languages, and finds the clause that answers a question in another language, for a little less on
// English alone. The thresholds are those at which closeness best tells the judged answers of the retrieval
// benchmark's questions from the rest.
inline constexpr std::array<EmbedModel, 4> kEmbedModels{{
    {"paraphrase-multilingual-MiniLM-L12-v2", "", "", 0.50F, model::Precision::Int8},
    {"all-MiniLM-L6-v2", "", "", 0.49F},
    {"multi-qa-MiniLM-L6-cos-v1", "", "", 0.44F},
    {"e5-small-v2", "query: ", "passage: ", 0.83F},
}};

struct EmbedModelFolder {
  std::filesystem::path folder;
  EmbedModel model;
};

// The first of the known models whose folder lies in the models folder (TW_MODELS_DIR, or the bundle's
// Resources/models); none when there is none.
std::optional<EmbedModelFolder> embed_model_folder();

class ModelEmbedder final : public Embedder {
 public:
  // Reads config.json, model.safetensors, and vocab.txt with tokenizer_config.json or else tokenizer.json, of
  // the folder, and, where
  // present, sentence_bert_config.json (the longest sequence) and revision (which becomes part of the
  // name, so that vectors of another revision are never taken for this one's). Throws "model.refused",
  // naming the file, when one is missing, truncated or of another shape. The queue must outlive the
  // embedder.
  ModelEmbedder(const std::filesystem::path& folder, const EmbedModel& model, model::WorkQueue& queue);

  Model model() const override { return {name_, dim_, model_.threshold}; }

  // Throws "model.failed" when the model answers a vector that is not a number.
  std::vector<std::vector<float>> embed(std::span<const std::string> texts, Use use) const override;

  // The token ids that the model reads for a text: the first mark ([CLS] or <s>), the pieces that fit, the
  // last ([SEP] or </s>).
  std::vector<int32_t> ids(std::string_view text, Use use) const;

 private:
  model::Encoder encoder_;
  std::variant<model::WordPiece, model::Unigram> tokenizer_;
  model::WorkQueue& queue_;
  EmbedModel model_;
  std::string name_;
  uint32_t dim_;
  size_t max_tokens_;
};

}
