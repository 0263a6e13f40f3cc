/*
 * Scores each hidden state of the encoder against the labels with one linear layer. The
 * constructor takes the number of labels and the width from the encoder's settings and the layer's
 * tensors from its weights.
 */
#include "model/token_classifier.h"

#include "base/error.h"
#include "base/text.h"

namespace quelmor::model {

TokenClassifier::TokenClassifier(const std::filesystem::path& folder, Precision precision)
    : encoder_(folder, precision) {
  const size_t labels = encoder_.config().labels.size();
  if (labels == 0) {
    throw AppError("model.refused", text::concat("The model settings ", (folder / "config.json").string(),
                                                 " name no labels, so the model cannot label words."));
  }
  const Weights& weights = encoder_.weights();
  const size_t hidden = encoder_.config().hidden;
  // The shapes tie the checkpoint to the settings: get throws if the classifier has another number
  // of labels or another width.
  classifier_ = {weights.get("classifier.weight", {labels, hidden}), weights.get("classifier.bias", {labels}),
                 hidden, labels};
}

Matrix TokenClassifier::logits(std::span<const int32_t> ids) const {
  return apply(classifier_, encoder_.encode(ids));
}

std::vector<Matrix> TokenClassifier::logits(std::span<const std::span<const int32_t>> sequences) const {
  std::vector<Matrix> all = encoder_.encode(sequences);
  // Each matrix gives way to its logits in place, so results keep the encoder's order.
  for (Matrix& states : all) states = apply(classifier_, states);
  return all;
}

std::vector<Matrix> TokenClassifier::logits(std::span<const std::span<const int32_t>> sequences,
                                            std::span<const Encoder::Rows> wanted) const {
  std::vector<Matrix> all = encoder_.encode(sequences, wanted);
  for (Matrix& states : all) states = apply(classifier_, states);
  return all;
}

}
