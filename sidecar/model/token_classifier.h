// An encoder with a label for each token: a linear layer over its last hidden states, as in a model for
// named entities.
#pragma once

#include "model/encoder.h"

namespace quelmor::model {

class TokenClassifier {
 public:
  // Throws "model.refused", naming the file, when the folder's model has no labels or no classifier of
  // their number.
  explicit TokenClassifier(const std::filesystem::path& folder, Precision precision = Precision::Float32);

  const Encoder& encoder() const { return encoder_; }
  const std::vector<std::string>& labels() const { return encoder_.config().labels; }

  // A row of logits, one for each label, for each token id.
  Matrix logits(std::span<const int32_t> ids) const;
  // The logits of each sequence, as logits gives each alone, to within rounding; the sequences go through
  // the encoder together (Encoder::encode of several).
  std::vector<Matrix> logits(std::span<const std::span<const int32_t>> sequences) const;
  // The same, of the rows wanted of each sequence alone (Encoder::encode says how).
  std::vector<Matrix> logits(std::span<const std::span<const int32_t>> sequences,
                             std::span<const Encoder::Rows> wanted) const;

 private:
  Encoder encoder_;
  Linear classifier_;
};

}
