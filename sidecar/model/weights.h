// The tensors of a model, from a safetensors file: an eight-byte little-endian header length, a JSON
// header naming each tensor's type, shape and byte range, then the data. The file is mapped, not read:
// 32-bit tensors are used in place, and 16-bit ones, or 32-bit ones that the header leaves unaligned, are
// copied once when first asked for, and their mapped pages let go.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace quelmor::model {

namespace fs = std::filesystem;

class Weights {
 public:
  // Throws "model.refused", with a sentence that names the file, when it is missing, truncated, or its
  // header does not describe tensors that lie inside it.
  explicit Weights(const fs::path& file);
  ~Weights();
  Weights(const Weights&) = delete;
  Weights& operator=(const Weights&) = delete;

  bool has(const std::string& name) const { return tensors_.contains(name); }

  // The tensor's values in row-major order. Throws "model.refused" naming the file and the tensor when it
  // is missing or its shape is not the one given.
  std::span<const float> get(const std::string& name, const std::vector<size_t>& shape) const;

  // Lets the mapped pages that hold only these values out of memory, for values copied elsewhere and not
  // read here again. Reading them again reads the file.
  void let_go(std::span<const float> values) const;

  // The names, in order; for finding the prefix that a checkpoint puts before them.
  std::vector<std::string> names() const;

  const fs::path& file() const { return file_; }

 private:
  enum class Type { F32, F16, BF16, Other };
  struct Tensor {
    Type type;
    std::string dtype;  // as the header names it
    std::vector<size_t> shape;
    size_t begin;  // from the start of the data
    size_t end;
  };

  fs::path file_;
  const unsigned char* mapped_ = nullptr;
  size_t mapped_size_ = 0;
  size_t data_begin_ = 0;
  std::map<std::string, Tensor> tensors_;
  mutable std::mutex widened_mutex_;
  mutable std::map<std::string, std::vector<float>> widened_;
};

}
