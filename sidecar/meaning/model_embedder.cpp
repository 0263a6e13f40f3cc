/*
 * Chooses the embedding model's folder, loads its encoder and tokenizer, and turns texts into
 * vectors. The constructor settles the token limit and the name, and refuses a folder whose parts
 * disagree, so that later calls can rely on both. A call to embed first cuts its texts into ids,
 * then groups them into steps for the shared queue; a step encodes its group and reduces the
 * states of each text to one vector.
 */
#include "meaning/model_embedder.h"

#include <cmath>

#include "base/files.h"
#include "base/json.h"
#include "base/text.h"
#include "model/models_folder.h"

namespace quelmor::sidecar {
namespace {

struct SentenceConfig {
  std::optional<size_t> max_seq_length;
};
BOOST_DESCRIBE_STRUCT(SentenceConfig, (), (max_seq_length))

// The longest sequence that the model was trained on, where its folder says so.
std::optional<size_t> trained_length(const fs::path& file) {
  // Without the file the encoder's own limit holds. One that is there but cannot be read refuses
  // the model: both handlers fall through to the throw.
  if (!fs::exists(file)) return std::nullopt;
  try {
    return json::read<SentenceConfig>(chars_of(files::read(file, 1 << 20))).max_seq_length;
  } catch (const json::Error&) {
  } catch (const AppError&) {
  }
  throw AppError("model.refused", text::concat("The model file ", file.string(), " cannot be read."));
}

std::string revision_of(const fs::path& file) {
  if (!fs::exists(file)) return "";
  try {
    std::string revision(text::trim(chars_of(files::read(file, 256))));
    return revision.substr(0, 12);
  } catch (const AppError&) {
    return "";
  }
}

// The sum is not divided by the number of rows, since scaling to length 1 cancels it: rows (3, 0)
// and (0, 4) sum to (3, 4), of length 5, and give (0.6, 0.8), as their mean would.
void mean_of_rows(const model::Matrix& states, std::vector<float>& out) {
  out.assign(states.cols, 0.0F);
  for (size_t row = 0; row < states.rows; ++row) {
    const float* values = states.row(row);
    for (size_t col = 0; col < states.cols; ++col) out[col] += values[col];
  }
  double squares = 0;
  for (const float v : out) squares += static_cast<double>(v) * v;
  const double length = std::sqrt(squares);
  // A NaN or an infinity in one value spreads to the length, and a text without rows leaves it 0,
  // so this one test comes before the division.
  if (!std::isfinite(length) || length == 0) {
    throw AppError("model.failed",
                   "The embedding model gave no usable vector. Documents are searched by their words.");
  }
  for (float& v : out) v = static_cast<float>(v / length);
}

// A folder without vocab.txt holds a SentencePiece vocabulary.
std::variant<model::WordPiece, model::Unigram> tokenizer_of(const fs::path& folder) {
  if (!fs::exists(folder / "vocab.txt") && fs::exists(folder / "tokenizer.json"))
    return model::Unigram(folder);
  return model::WordPiece(folder);
}

}

std::optional<EmbedModelFolder> embed_model_folder() {
  const auto models = model::models_folder();
  if (!models) return std::nullopt;
  for (const EmbedModel& model : kEmbedModels) {
    // Only the folder's presence counts here; whether its files can be read shows in the
    // constructor.
    if (files::is_folder(*models / model.name)) return EmbedModelFolder{*models / model.name, model};
  }
  return std::nullopt;
}

ModelEmbedder::ModelEmbedder(const std::filesystem::path& folder, const EmbedModel& model,
                             model::WorkQueue& queue)
    : encoder_(folder, model.precision), tokenizer_(tokenizer_of(folder)), queue_(queue), model_(model) {
  const model::EncoderConfig& config = encoder_.config();
  if (std::visit([](const auto& pieces) { return pieces.size(); }, tokenizer_) > config.vocabulary) {
    const char* file = std::holds_alternative<model::WordPiece>(tokenizer_) ? "vocab.txt" : "tokenizer.json";
    throw AppError("model.refused", text::concat("The tokenizer file ", (folder / file).string(),
                                                 " holds more pieces than the model knows."));
  }
  dim_ = static_cast<uint32_t>(config.hidden);
  max_tokens_ = std::min(config.max_positions,
                         trained_length(folder / "sentence_bert_config.json").value_or(config.max_positions));
  // The two marks need two tokens, and a smaller limit would make the subtraction in ids wrap
  // round to a huge number.
  if (max_tokens_ < 2) {
    throw AppError("model.refused", text::concat("The model in ", folder.string(), " reads too few tokens."));
  }
  const std::string revision = revision_of(folder / "revision");
  name_ = revision.empty() ? std::string(model.name) : text::concat(model.name, "@", revision);
}

std::vector<int32_t> ModelEmbedder::ids(std::string_view text, Use use) const {
  const std::string prefixed =
      text::concat(use == Use::Query ? model_.query_prefix : model_.passage_prefix, text);
  const size_t room = max_tokens_ - 2;
  return std::visit(
      [&](const auto& tokenizer) {
        std::vector<int32_t> ids{tokenizer.first()};
        for (const auto& piece : tokenizer.tokenize(prefixed)) {
          // With a limit of 128, room is 126 and the loop stops at 127 ids, the first mark and 126
          // pieces; the last mark makes 128.
          if (ids.size() > room) break;
          if constexpr (std::same_as<std::decay_t<decltype(piece)>, model::Piece>) {
            ids.push_back(piece.id);
          } else {
            ids.push_back(piece);
          }
        }
        ids.push_back(tokenizer.last());
        return ids;
      },
      tokenizer_);
}

std::vector<std::vector<float>> ModelEmbedder::embed(std::span<const std::string> texts, Use use) const {
  std::vector<std::vector<int32_t>> pieces;
  pieces.reserve(texts.size());
  for (const std::string& text : texts) pieces.push_back(ids(text, use));
  // The texts go through the model a few at a time: the rows of four passages of the model's longest keep
  // both threads as busy as those of eight or more (measured), in less memory, and a question that arrives
  // meanwhile waits for one such step, not for the batch.
  constexpr size_t kRowsAStep = 512;
  std::vector<std::vector<float>> vectors(texts.size());
  std::vector<std::function<void()>> steps;
  // A step takes at least one text, however long, so the loop moves on. Three texts of 200 ids
  // make two steps, of 400 and 200 rows.
  for (size_t from = 0; from < texts.size();) {
    size_t to = from + 1, rows = pieces[from].size();
    while (to < texts.size() && rows + pieces[to].size() <= kRowsAStep) rows += pieces[to++].size();
    // The bounds are copied because the loop changes them before the step runs. The rest is held
    // by reference, so the steps must be done before this function returns.
    steps.emplace_back([&, from, to] {
      const std::vector<std::span<const int32_t>> sequences(pieces.begin() + static_cast<ptrdiff_t>(from),
                                                            pieces.begin() + static_cast<ptrdiff_t>(to));
      const std::vector<model::Matrix> states = encoder_.encode(sequences);
      for (size_t i = from; i < to; ++i) mean_of_rows(states[i - from], vectors[i]);
    });
    from = to;
  }
  queue_.run(std::move(steps));
  return vectors;
}

}
