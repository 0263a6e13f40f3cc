#include "model/encoder.h"

#include <dnnl.h>

#include <atomic>
#include <cmath>

#include "base/error.h"
#include "base/text.h"

namespace quelmor::model {
namespace {

// The names of one architecture's tensors, after the checkpoint's prefix.
struct Names {
  std::string_view layer, query, key, value, attention_out, attention_norm, up, down, output_norm;
};

constexpr Names kBert{"encoder.layer.",       "attention.self.query",   "attention.self.key",
                      "attention.self.value", "attention.output.dense", "attention.output.LayerNorm",
                      "intermediate.dense",   "output.dense",           "output.LayerNorm"};
constexpr Names kDistilBert{"transformer.layer.", "attention.q_lin",   "attention.k_lin",
                            "attention.v_lin",    "attention.out_lin", "sa_layer_norm",
                            "ffn.lin1",           "ffn.lin2",          "output_layer_norm"};

// "bert." in a checkpoint for token classification, nothing in a bare encoder's.
std::string prefix_of(const Weights& weights) {
  constexpr std::string_view kWords = "embeddings.word_embeddings.weight";
  for (const std::string& name : weights.names()) {
    if (name.ends_with(kWords)) return name.substr(0, name.size() - kWords.size());
  }
  throw AppError("model.refused", text::concat("The model file ", weights.file().string(),
                                               " lacks the tensor embeddings.word_embeddings.weight."));
}

// Once quantised, the checkpoint's weights are not read again, and their pages need not stay in memory:
// a slice of rows at a time, so that a large table is never whole in both forms.
QuantisedLinear quantise_letting_go(const Linear& exact, const Weights& weights) {
  constexpr size_t kSliceBytes = 16 << 20;
  const size_t rows = std::max<size_t>(1, kSliceBytes / (exact.in * sizeof(float)));
  QuantisedLinear whole{exact.in, exact.out, {}, {}, {}, {exact.bias.begin(), exact.bias.end()}};
  whole.weight.reserve(exact.in * exact.out);
  for (size_t from = 0; from < exact.out; from += rows) {
    const size_t count = std::min(rows, exact.out - from);
    const Linear slice{exact.weight.subspan(from * exact.in, count * exact.in), {}, exact.in, count};
    const QuantisedLinear part = quantise(slice);
    whole.weight.insert(whole.weight.end(), part.weight.begin(), part.weight.end());
    whole.scales.insert(whole.scales.end(), part.scales.begin(), part.scales.end());
    whole.sums.insert(whole.sums.end(), part.sums.begin(), part.sums.end());
    weights.let_go(slice.weight);
  }
  return whole;
}

}

Encoder::Encoder(const std::filesystem::path& folder, Precision precision)
    : config_(read_config(folder / "config.json")),
      weights_(std::make_unique<Weights>(folder / "model.safetensors")) {
  const std::string prefix = prefix_of(*weights_);
  const size_t hidden = config_.hidden;
  const auto tensor = [&](const std::string& name, std::vector<size_t> shape) {
    return weights_->get(prefix + name, shape);
  };
  const auto held = [&](const Linear& exact) {
    if (precision == Precision::Float32) return std::optional<QuantisedLinear>();
    return std::optional(quantise_letting_go(exact, *weights_));
  };
  const auto linear = [&](const std::string& at, std::string_view name, size_t in, size_t out) {
    const std::string whole = at + std::string(name);
    const Linear exact{tensor(whole + ".weight", {out, in}), tensor(whole + ".bias", {out}), in, out};
    return Dense{exact, held(exact)};
  };
  const auto norm = [&](const std::string& name) {
    return LayerNorm{tensor(name + ".weight", {hidden}), tensor(name + ".bias", {hidden}),
                     config_.layer_norm_eps};
  };

  words_ = tensor("embeddings.word_embeddings.weight", {config_.vocabulary, hidden});
  // Most of a small model with a vocabulary of many languages is its table of word embeddings.
  quantised_words_ = held({words_, {}, hidden, config_.vocabulary});
  positions_ = tensor("embeddings.position_embeddings.weight", {config_.max_positions, hidden});
  if (config_.type_vocabulary > 0) {
    token_types_ = tensor("embeddings.token_type_embeddings.weight", {config_.type_vocabulary, hidden});
  }
  embedding_norm_ = norm("embeddings.LayerNorm");
  const Names& names = config_.architecture == Architecture::Bert ? kBert : kDistilBert;
  for (size_t i = 0; i < config_.layers; ++i) {
    const std::string at = text::concat(names.layer, i, ".");
    layers_.push_back({
        .query = linear(at, names.query, hidden, hidden),
        .key = linear(at, names.key, hidden, hidden),
        .value = linear(at, names.value, hidden, hidden),
        .attention_out = linear(at, names.attention_out, hidden, hidden),
        .attention_norm = norm(at + std::string(names.attention_norm)),
        .up = linear(at, names.up, hidden, config_.intermediate),
        .down = linear(at, names.down, config_.intermediate, hidden),
        .output_norm = norm(at + std::string(names.output_norm)),
    });
  }
}

Matrix Encoder::encode(std::span<const int32_t> ids) const {
  const std::span<const int32_t> one[] = {ids};
  return std::move(encode(one).front());
}

std::vector<Matrix> Encoder::encode(std::span<const std::span<const int32_t>> sequences) const {
  return encode(sequences, std::nullopt);
}

std::vector<Matrix> Encoder::encode(std::span<const std::span<const int32_t>> sequences,
                                    std::span<const Rows> wanted) const {
  if (wanted.size() != sequences.size()) {
    throw AppError("model.input", "The rows wanted were not given for each sequence.");
  }
  Kept kept{{}, {0}};
  for (size_t s = 0; s < sequences.size(); ++s) {
    if (wanted[s].from > wanted[s].to || wanted[s].to > sequences[s].size()) {
      throw AppError("model.input", "The rows wanted lie outside their sequence.");
    }
    kept.from.push_back(wanted[s].from);
    kept.starts.push_back(kept.starts.back() + wanted[s].to - wanted[s].from);
  }
  return encode(sequences, kept);
}

std::vector<Matrix> Encoder::encode(std::span<const std::span<const int32_t>> sequences,
                                    const std::optional<Kept>& kept) const {
  Starts starts{0};
  for (const std::span<const int32_t> ids : sequences) starts.push_back(starts.back() + ids.size());
  // The service has the allocator give back every block of a megabyte or more as it is freed, and taking
  // those pages again for each layer cost a third of the model's time.
  thread_local Scratch scratch;
  thread_local Matrix x;
  embed(sequences, x);
  Matrix& attended = scratch.attended;
  Matrix* states = &x;
  for (size_t l = 0; l < layers_.size(); ++l) {
    const Layer& layer = layers_[l];
    const bool last = l + 1 == layers_.size();
    attend(layer, x, starts, last && kept ? &*kept : nullptr, scratch);
    if (last && kept) {
      // The residual of the rows kept alone, in the order of the attention's rows.
      scratch.kept.reshape(kept->starts.back(), x.cols);
      for (size_t s = 0; s < sequences.size(); ++s) {
        std::copy_n(x.row(starts[s] + kept->from[s]), (kept->starts[s + 1] - kept->starts[s]) * x.cols,
                    scratch.kept.row(kept->starts[s]));
      }
      states = &scratch.kept;
    }
    add_and_normalise(layer.attention_norm, attended, *states);
    layer.up.gelu_of(attended, scratch.up);
    layer.down(scratch.up, *states);
    add_and_normalise(layer.output_norm, *states, attended);
  }
  const Starts& out = kept ? kept->starts : starts;
  std::vector<Matrix> each;
  each.reserve(sequences.size());
  for (size_t s = 0; s < sequences.size(); ++s) {
    Matrix& own = each.emplace_back(out[s + 1] - out[s], states->cols);
    std::copy_n(states->row(out[s]), own.values.size(), own.values.data());
  }
  return each;
}

// The sum of each token's word, position and type embeddings, normalised; the sequences' rows one after
// the other.
void Encoder::embed(std::span<const std::span<const int32_t>> sequences, Matrix& x) const {
  const size_t hidden = config_.hidden;
  size_t rows = 0;
  for (const std::span<const int32_t> ids : sequences) {
    if (ids.size() > config_.max_positions) {
      throw AppError("model.input", "The text was cut into pieces longer than the model can read.");
    }
    for (const int32_t id : ids) {
      if (id < 0 || static_cast<size_t>(id) >= config_.vocabulary) {
        throw AppError("model.input", "The text was cut into pieces that the model does not know.");
      }
    }
    rows += ids.size();
  }
  x.reshape(rows, hidden);
  size_t at = 0;
  for (const std::span<const int32_t> ids : sequences) {
    for (size_t i = 0; i < ids.size(); ++i, ++at) {
      const auto word = static_cast<size_t>(ids[i]);
      const float* position = positions_.data() + i * hidden;
      float* row = x.row(at);
      if (quantised_words_) {
        const int8_t* values = quantised_words_->weight.data() + word * hidden;
        const float scale = quantised_words_->scales[word];
        for (size_t j = 0; j < hidden; ++j) row[j] = scale * static_cast<float>(values[j]) + position[j];
      } else {
        const float* exact = words_.data() + word * hidden;
        for (size_t j = 0; j < hidden; ++j) row[j] = exact[j] + position[j];
      }
      if (!token_types_.empty()) {
        for (size_t j = 0; j < hidden; ++j) row[j] += token_types_[j];
      }
    }
  }
  normalise(embedding_norm_, x);
}

// Every token attends to every other of its own sequence: one window is one sequence, so nothing is
// masked. Into scratch.attended, a row for each of x's, or, where queries are given, for each row kept.
void Encoder::attend(const Layer& layer, const Matrix& x, const Starts& starts, const Kept* queries,
                     Scratch& scratch) const {
  const Matrix &query = scratch.query, &key = scratch.key, &value = scratch.value;
  if (layer.query.quantised) quantise_rows(x, scratch.input);
  layer.query(x, scratch.input, scratch.query);
  layer.key(x, scratch.input, scratch.key);
  layer.value(x, scratch.input, scratch.value);
  const auto width = static_cast<dnnl_dim_t>(config_.hidden);
  const size_t heads = config_.heads, head = config_.hidden / config_.heads;
  const float scale = 1.0F / std::sqrt(static_cast<float>(head));
  Matrix& context = scratch.context;
  context.reshape(queries ? queries->starts.back() : x.rows, config_.hidden);
  const auto sequences = static_cast<ptrdiff_t>(starts.size() - 1);
  const ptrdiff_t tasks = sequences * static_cast<ptrdiff_t>(heads);
  // A head of a sequence is a task of its own for a thread, whose products then take that thread alone,
  // however few the rows: products shared between threads sum in another order, and where the dense layers
  // are quantised, a difference in the last place of a float may become one of a whole step, so that a
  // passage alone would not get the vector that it gets among others.
  // The arithmetic library's products take a third less time than the linear algebra library's at the size
  // of a head.
  std::atomic<bool> refused = false;
#pragma omp parallel for schedule(dynamic)
  for (ptrdiff_t task = 0; task < tasks; ++task) {
    const auto s = static_cast<size_t>(task) / heads, at = static_cast<size_t>(task) % heads * head;
    const size_t from = starts[s], rows = starts[s + 1] - from;
    // The rows that ask, and where their context goes.
    const size_t asking_from = queries ? from + queries->from[s] : from;
    const size_t asking = queries ? queries->starts[s + 1] - queries->starts[s] : rows;
    const size_t into = queries ? queries->starts[s] : from;
    if (rows == 0 || asking == 0) continue;
    const auto tokens = static_cast<dnnl_dim_t>(rows), size = static_cast<dnnl_dim_t>(head);
    const auto askers = static_cast<dnnl_dim_t>(asking);
    thread_local std::vector<float> scores;
    scores.resize(asking * rows);
    if (dnnl_sgemm('N', 'T', askers, tokens, size, scale, query.row(asking_from) + at, width,
                   key.row(from) + at, width, 0.0F, scores.data(), tokens) != dnnl_success) {
      refused = true;
      continue;
    }
    softmax_rows(scores.data(), asking, rows);
    if (dnnl_sgemm('N', 'N', askers, size, tokens, 1.0F, scores.data(), tokens, value.row(from) + at, width,
                   0.0F, context.row(into) + at, width) != dnnl_success) {
      refused = true;
    }
  }
  if (refused) throw AppError("model.failed", "The model's arithmetic library refused a product.");
  layer.attention_out(context, scratch.attended);
}

}
