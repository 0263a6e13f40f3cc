// The forward pass of an encoder of the BERT family (BERT, DistilBERT): embeddings, then layers of
// self-attention and feed-forward, each followed by a residual sum and layer normalisation. What a model
// does with the last hidden states (a label a token, a pooled vector) is its head's business.
#pragma once

#include <filesystem>
#include <memory>
#include <span>

#include "model/config.h"
#include "model/matrix.h"
#include "model/weights.h"

namespace quelmor::model {

class Encoder {
 public:
  // Reads config.json and model.safetensors of the folder. Throws "model.refused", with a sentence naming
  // the file, when either is missing, truncated or of another shape.
  explicit Encoder(const std::filesystem::path& folder);

  const EncoderConfig& config() const { return config_; }
  const Weights& weights() const { return *weights_; }

  // The last hidden states: a row of `hidden` values for each token id. At most `max_positions` ids, each
  // below `vocabulary`. Safe on several threads at once.
  Matrix encode(std::span<const int32_t> ids) const;

 private:
  struct Layer {
    Linear query, key, value, attention_out;
    LayerNorm attention_norm;
    Linear up, down;
    LayerNorm output_norm;
  };

  Matrix attend(const Layer& layer, const Matrix& x) const;

  EncoderConfig config_;
  std::unique_ptr<Weights> weights_;
  std::span<const float> words_, positions_, token_types_;
  LayerNorm embedding_norm_;
  std::vector<Layer> layers_;
};

}
