// The forward pass of an encoder of the BERT family (BERT, DistilBERT): embeddings, then layers of
// self-attention and feed-forward, each followed by a residual sum and layer normalisation. What a model
// does with the last hidden states (a label a token, a pooled vector) is its head's business.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "model/config.h"
#include "model/matrix.h"
#include "model/quantised.h"
#include "model/weights.h"

namespace quelmor::model {

// How the encoder holds its word embeddings and takes the products of its dense layers. Int8 holds both in a
// quarter of the memory and takes the products about twice as fast (quantised.h); how close its answers
// stay to Float32's is a property of each model, measured on labelled sets before a model is given it.
// Attention's scores, softmax, layer normalisation and GELU are in floats either way.
enum class Precision { Float32, Int8 };

class Encoder {
 public:
  // Reads config.json and model.safetensors of the folder. Throws "model.refused", with a sentence naming
  // the file, when either is missing, truncated or of another shape.
  explicit Encoder(const std::filesystem::path& folder, Precision precision = Precision::Float32);

  const EncoderConfig& config() const { return config_; }
  const Weights& weights() const { return *weights_; }

  // The last hidden states: a row of `hidden` values for each token id. At most `max_positions` ids, each
  // below `vocabulary`. Safe on several threads at once.
  Matrix encode(std::span<const int32_t> ids) const;

  // The last hidden states of each sequence, as encode gives each alone, to within rounding. The rows of
  // all of them go through the dense layers as one product, and the steps between the products share the
  // threads of the products, which the few rows of one sequence leave idle; each sequence attends within
  // itself alone, so nothing is padded and nothing masked.
  std::vector<Matrix> encode(std::span<const std::span<const int32_t>> sequences) const;

  // Rows [from, to) of a sequence.
  struct Rows {
    size_t from, to;
  };
  // The same, of the rows wanted of each sequence alone (the matrix of a sequence holds those rows, in
  // their order): the last layer takes its attention's queries and all after them of those rows only,
  // since no other row of that layer reaches them. Each row wanted comes out as it does of the whole.
  std::vector<Matrix> encode(std::span<const std::span<const int32_t>> sequences,
                             std::span<const Rows> wanted) const;

 private:
  // A dense layer as the checkpoint holds it, and its quantised form where the precision is Int8.
  struct Dense {
    Linear exact;
    std::optional<QuantisedLinear> quantised;
    void operator()(const Matrix& x, Matrix& y) const {
      quantised ? apply(*quantised, x, y) : apply(exact, x, y);
    }
    // The same, of inputs that the caller quantised once for the layers that read them (unused in floats).
    void operator()(const Matrix& x, const QuantisedRows& q, Matrix& y) const {
      quantised ? apply(*quantised, q, y) : apply(exact, x, y);
    }
    // gelu(x W^T + b).
    void gelu_of(const Matrix& x, Matrix& y) const {
      if (quantised) return apply_gelu(*quantised, x, y);
      apply(exact, x, y);
      gelu(y);
    }
  };
  struct Layer {
    Dense query, key, value, attention_out;
    LayerNorm attention_norm;
    Dense up, down;
    LayerNorm output_norm;
  };

  // The states within a layer, kept by each thread from one sequence to the next (encode says why).
  struct Scratch {
    Matrix query, key, value, context, attended, up, kept;
    QuantisedRows input;
  };

  // Where each sequence's rows begin among the stacked rows, and where the last ends.
  using Starts = std::vector<size_t>;

  void embed(std::span<const std::span<const int32_t>> sequences, Matrix& x) const;
  // Of each sequence, the rows whose states the last layer takes: the first of them within the
  // sequence, and where they begin among the rows of all.
  struct Kept {
    std::vector<size_t> from;
    Starts starts;
  };

  std::vector<Matrix> encode(std::span<const std::span<const int32_t>> sequences,
                             const std::optional<Kept>& kept) const;
  void attend(const Layer& layer, const Matrix& x, const Starts& starts, const Kept* queries,
              Scratch& scratch) const;

  EncoderConfig config_;
  std::unique_ptr<Weights> weights_;
  std::span<const float> words_, positions_, token_types_;
  std::optional<QuantisedLinear> quantised_words_;  // a row a word, with its own scale
  LayerNorm embedding_norm_;
  std::vector<Layer> layers_;
};

}
