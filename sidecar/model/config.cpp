/*
 * Turns a model's config.json into the one record from which the encoder takes its tensor shapes.
 * The file is read whole into optional fields, the model type decides which of them count, and the
 * result is checked before it is returned. Whatever the encoder could not compute is refused here,
 * before any weights are read.
 */
#include "model/config.h"

#include <map>
#include <optional>

#include "base/files.h"
#include "base/json.h"
#include "base/text.h"

namespace quelmor::model {
namespace {

// The keys of both architectures; each reads the ones it uses.
struct ConfigFile {
  // The one field that is not optional, as it decides which of the others are used.
  std::string model_type;
  std::optional<size_t> hidden_size, num_hidden_layers, num_attention_heads, intermediate_size;
  std::optional<size_t> dim, n_layers, n_heads, hidden_dim;
  std::optional<size_t> max_position_embeddings, type_vocab_size, vocab_size;
  std::optional<double> layer_norm_eps;
  std::optional<std::string> hidden_act, activation;
  std::optional<bool> sinusoidal_pos_embds;
  std::optional<std::map<std::string, std::string>> id2label;
};
BOOST_DESCRIBE_STRUCT(ConfigFile, (),
                      (model_type, hidden_size, num_hidden_layers, num_attention_heads, intermediate_size,
                       dim, n_layers, n_heads, hidden_dim, max_position_embeddings, type_vocab_size,
                       vocab_size, layer_norm_eps, hidden_act, activation, sinusoidal_pos_embds, id2label))

AppError refused(const std::filesystem::path& file, std::string_view why) {
  // Only builds the error; the callers throw it.
  return {"model.refused", text::concat("The model settings ", file.string(), " ", why)};
}

}

EncoderConfig read_config(const std::filesystem::path& file) {
  ConfigFile read;
  try {
    read = json::read<ConfigFile>(chars_of(files::read(file, 1 << 20)));
  } catch (const json::Error&) {
    throw refused(file, "cannot be read as a model's settings.");
  } catch (const AppError&) {
    throw refused(file, "are missing or cannot be read.");
  }
  const bool is_bert = read.model_type == "bert";
  if (!is_bert && read.model_type != "distilbert") {
    throw refused(file, text::concat("are for a model of type \"", read.model_type,
                                     "\", which this program cannot run."));
  }
  EncoderConfig config;
  config.architecture = is_bert ? Architecture::Bert : Architecture::DistilBert;
  // A size that the file lacks becomes 0, which the check of the sizes below refuses.
  config.hidden = (is_bert ? read.hidden_size : read.dim).value_or(0);
  config.layers = (is_bert ? read.num_hidden_layers : read.n_layers).value_or(0);
  config.heads = (is_bert ? read.num_attention_heads : read.n_heads).value_or(0);
  config.intermediate = (is_bert ? read.intermediate_size : read.hidden_dim).value_or(0);
  config.max_positions = read.max_position_embeddings.value_or(0);
  // With 0 the encoder loads no token type embeddings and adds none.
  config.type_vocabulary = is_bert ? read.type_vocab_size.value_or(2) : 0;
  config.vocabulary = read.vocab_size.value_or(0);
  // For DistilBERT the record's default stays, whatever the file says.
  if (is_bert && read.layer_norm_eps) config.layer_norm_eps = static_cast<float>(*read.layer_norm_eps);

  const std::string activation = (is_bert ? read.hidden_act : read.activation).value_or("gelu");
  if (activation != "gelu") {
    throw refused(file,
                  text::concat("ask for the activation \"", activation, "\", which this program lacks."));
  }
  if (read.sinusoidal_pos_embds.value_or(false)) {
    throw refused(file, "ask for fixed sinusoidal positions, which this program lacks.");
  }
  // The test for no heads must come before the remainder, which would otherwise divide by zero.
  // Each head takes an equal share of the hidden size: 384 with 12 heads gives 32 each, while 384
  // with 10 is refused. Three positions are room for the two marks and one piece.
  if (config.hidden == 0 || config.layers == 0 || config.heads == 0 || config.intermediate == 0 ||
      config.max_positions < 3 || config.vocabulary == 0 || config.hidden % config.heads != 0) {
    throw refused(file, "give sizes that do not fit together.");
  }
  if (read.id2label) {
    config.labels.resize(read.id2label->size());
    for (const auto& [id, label] : *read.id2label) {
      // The ids are text in JSON and must lie below the number of labels: with two labels, ids 0
      // and 2 are refused, as 2 would fall outside the list.
      const auto index = text::to_number<size_t>(id);
      if (!index || *index >= config.labels.size()) throw refused(file, "number their labels wrongly.");
      config.labels[*index] = label;
    }
  }
  return config;
}

}
