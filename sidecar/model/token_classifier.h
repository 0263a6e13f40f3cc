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

 private:
  Encoder encoder_;
  Linear classifier_;
};

}
