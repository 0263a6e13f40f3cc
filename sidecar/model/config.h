// The shape of an encoder of the BERT family, as its config.json gives it. BERT and DistilBERT name the
// same quantities differently; both are read into one record.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quelmor::model {

enum class Architecture { Bert, DistilBert };

struct EncoderConfig {
  Architecture architecture = Architecture::Bert;
  size_t hidden = 0;
  size_t layers = 0;
  size_t heads = 0;
  size_t intermediate = 0;
  size_t max_positions = 0;
  size_t type_vocabulary = 0;  // 0 where the model has no token types
  size_t vocabulary = 0;
  float layer_norm_eps = 1e-12F;
  std::vector<std::string> labels;  // by id; empty for an encoder without a classification head
};

// Throws "model.refused", naming the file, for a model type other than "bert" or "distilbert", an
// activation other than GELU, or sizes that do not fit together.
EncoderConfig read_config(const std::filesystem::path& file);

}
