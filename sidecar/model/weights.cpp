/*
 * Maps a safetensors file read-only, checks its header against its size and hands out tensors as
 * spans of floats. The constructor proves that each tensor's range lies inside the file and fits
 * its shape, and get computes addresses from those ranges without checking again. A span from get
 * points into the mapping or into a widened copy held by the object, so it must not outlive the
 * object. The copies are made under a mutex, since get is const yet fills their map.
 */
#include "model/weights.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "base/error.h"
#include "base/json.h"
#include "base/text.h"

namespace quelmor::model {
namespace {

// Headers of real checkpoints are a few tens of kilobytes; more than this is no header.
constexpr uint64_t kMaxHeaderBytes = 100 << 20;

// The two offsets count from the start of the data, after the header, not from the start of the
// file.
struct TensorEntry {
  std::string dtype;
  std::vector<uint64_t> shape;
  std::array<uint64_t, 2> data_offsets;
};
BOOST_DESCRIBE_STRUCT(TensorEntry, (), (dtype, shape, data_offsets))

AppError refused(const fs::path& file, std::string_view why) {
  return {"model.refused", text::concat("The model file ", file.string(), " ", why)};
}

float from_half(uint16_t half) {
  const uint32_t sign = (half & 0x8000U) << 16, exponent = (half >> 10) & 0x1FU, mantissa = half & 0x3FFU;
  if (exponent == 0) {
    // Subnormals have no implicit leading one: 0x0001 is 2^-24. A mantissa of 0 gives zero, with
    // its sign kept.
    const float value = std::ldexp(static_cast<float>(mantissa), -24);
    return sign ? -value : value;
  }
  // Infinity when the mantissa is 0, otherwise a NaN that keeps its mantissa bits.
  if (exponent == 31) return std::bit_cast<float>(sign | 0x7F800000U | (mantissa << 13));
  // The exponent's bias goes from 15 to 127, hence 112, and the mantissa from 10 bits to 23, hence
  // 13. 0x3C00 has exponent 15, which becomes 127: the value 1.0.
  return std::bit_cast<float>(sign | ((exponent + 112) << 23) | (mantissa << 13));
}

// 0 for a type that safetensors does not know.
size_t element_bytes(std::string_view dtype) {
  if (dtype == "F64" || dtype == "I64" || dtype == "U64") return 8;
  if (dtype == "F32" || dtype == "I32" || dtype == "U32") return 4;
  if (dtype == "F16" || dtype == "BF16" || dtype == "I16" || dtype == "U16") return 2;
  if (dtype == "I8" || dtype == "U8" || dtype == "BOOL") return 1;
  return 0;
}

// The whole pages among the bytes given.
void let_go_of(const unsigned char* data, size_t bytes) {
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  // The start is rounded up and the end down, so that pages shared with neighbouring bytes stay.
  // With pages of 4096, bytes 5000 to 13000 give 8192 to 12288, a single page.
  const uintptr_t first = (reinterpret_cast<uintptr_t>(data) + page - 1) / page * page;
  const uintptr_t last = (reinterpret_cast<uintptr_t>(data) + bytes) / page * page;
  // Bytes within one page can put last below first, where the subtraction would wrap.
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

}

Weights::Weights(const fs::path& file) : file_(file) {
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) throw refused(file, "is missing or cannot be read.");
  struct stat status {};
  // At least 8 bytes are needed for the header's length, and the subtraction of 8 below relies on
  // it.
  if (fstat(descriptor, &status) != 0 || status.st_size < 8) {
    ::close(descriptor);
    throw refused(file, "is too short to hold a model.");
  }
  mapped_size_ = static_cast<size_t>(status.st_size);
  // The mapping does not need the descriptor once made, so it is closed before the result is
  // looked at.
  void* mapped = mmap(nullptr, mapped_size_, PROT_READ, MAP_PRIVATE, descriptor, 0);
  ::close(descriptor);
  if (mapped == MAP_FAILED) throw refused(file, "cannot be mapped into memory.");
  mapped_ = static_cast<const unsigned char*>(mapped);

  // The destructor does not run when a constructor throws, so a refusal in here has to unmap the
  // file itself.
  try {
    uint64_t header_size = 0;
    std::memcpy(&header_size, mapped_, 8);  // little-endian, as is this machine
    // Compared by subtraction, as 8 + header_size could wrap for a huge length.
    if (header_size > kMaxHeaderBytes || header_size > mapped_size_ - 8) {
      throw refused(file, "is truncated: its header runs past its end.");
    }
    data_begin_ = 8 + header_size;
    const std::string_view header(reinterpret_cast<const char*>(mapped_ + 8), header_size);
    std::map<std::string, json::Value> entries;
    try {
      entries = json::read<std::map<std::string, json::Value>>(header);
    } catch (const json::Error&) {
      throw refused(file, "has a header that cannot be read.");
    }
    const size_t data_size = mapped_size_ - data_begin_;
    for (const auto& [name, value] : entries) {
      if (name == "__metadata__") continue;
      TensorEntry entry;
      try {
        entry = json::decode<TensorEntry>(value);
      } catch (const json::Error&) {
        throw refused(file, text::concat("describes the tensor ", name, " in a way that cannot be read."));
      }
      // An element size of 0 would also let any shape pass the size check below with an empty
      // range.
      if (element_bytes(entry.dtype) == 0) {
        throw refused(file, text::concat("holds the tensor ", name, " as ", entry.dtype,
                                         ", which is not a type that can be read."));
      }
      uint64_t count = 1;
      for (const uint64_t length : entry.shape) {
        // Dividing first keeps count within 32 bits, so its product with 8 bytes fits in 64. For
        // 65536 x 65536, 4294967295 / 65536 is 65535, and the second length is refused. A length
        // of 0 makes the count 0; an empty shape is a scalar, with count 1.
        if (length != 0 && count > std::numeric_limits<uint32_t>::max() / length) {
          throw refused(file, text::concat("gives the tensor ", name, " an impossible shape."));
        }
        count *= length;
      }
      const auto [begin, end] = entry.data_offsets;
      // The order of the two is checked first of all, since end - begin is unsigned.
      if (begin > end || end > data_size) {
        throw refused(file, text::concat("is truncated: the tensor ", name, " runs past its end."));
      }
      if (end - begin != count * element_bytes(entry.dtype)) {
        throw refused(file,
                      text::concat("gives the tensor ", name, " a size that does not match its shape."));
      }
      // A checkpoint may hold tensors of whole numbers that the model does not use (position ids among
      // them); they are refused only when asked for.
      const Type type = entry.dtype == "F32"    ? Type::F32
                        : entry.dtype == "F16"  ? Type::F16
                        : entry.dtype == "BF16" ? Type::BF16
                                                : Type::Other;
      tensors_.emplace(name, Tensor{type, entry.dtype, {entry.shape.begin(), entry.shape.end()}, begin, end});
    }
  } catch (...) {
    munmap(const_cast<unsigned char*>(mapped_), mapped_size_);
    throw;
  }
}

Weights::~Weights() {
  munmap(const_cast<unsigned char*>(mapped_), mapped_size_);
}

std::span<const float> Weights::get(const std::string& name, const std::vector<size_t>& shape) const {
  const auto found = tensors_.find(name);
  if (found == tensors_.end()) throw refused(file_, text::concat("lacks the tensor ", name, "."));
  const Tensor& tensor = found->second;
  if (tensor.type == Type::Other) {
    throw refused(file_, text::concat("holds the tensor ", name, " as ", tensor.dtype,
                                      ", which is not a floating-point type that can be used."));
  }
  // Shapes must agree length by length: [1 x 768] is refused for [768], though both hold as many
  // values.
  if (tensor.shape != shape) {
    const auto shape_text = [](const std::vector<size_t>& lengths) {
      std::string out;
      for (const size_t length : lengths) out += text::concat(out.empty() ? "" : " x ", length);
      return out;
    };
    throw refused(file_, text::concat("has the tensor ", name, " of shape ", shape_text(tensor.shape),
                                      ", where ", shape_text(shape), " was expected."));
  }
  const unsigned char* data = mapped_ + data_begin_ + tensor.begin;
  const size_t count = (tensor.end - tensor.begin) / (tensor.type == Type::F32 ? 4 : 2);
  // The mapping starts on a page, so alignment depends on the header's length and the tensor's
  // offset: a header of 101 bytes puts the data at 109, which no float may be read from directly.
  if (tensor.type == Type::F32 && reinterpret_cast<uintptr_t>(data) % alignof(float) == 0) {
    return {reinterpret_cast<const float*>(data), count};
  }
  // Held through the conversion, so that a second caller waits for a full copy. A std::map does
  // not move its elements, so spans given out earlier stay valid as others are added.
  const std::scoped_lock lock(widened_mutex_);
  auto [widened, is_new] = widened_.try_emplace(name);
  if (is_new) {
    widened->second.resize(count);
    for (size_t i = 0; i < count; ++i) {
      if (tensor.type == Type::F32) {
        std::memcpy(&widened->second[i], data + 4 * i, 4);
        continue;
      }
      uint16_t half = 0;
      std::memcpy(&half, data + 2 * i, 2);
      // BF16 is the upper half of a 32-bit float: 0x3F80 becomes 0x3F800000, which is 1.0.
      widened->second[i] = tensor.type == Type::F16 ? from_half(half)
                                                    : std::bit_cast<float>(static_cast<uint32_t>(half) << 16);
    }
    // The copy is what is used: the mapped pages need not stay in memory beside it.
    let_go_of(data, tensor.end - tensor.begin);
  }
  return widened->second;
}

void Weights::let_go(std::span<const float> values) const {
  const auto* data = reinterpret_cast<const unsigned char*>(values.data());
  // Widened copies lie outside the mapping and are left alone; on ordinary memory the same call
  // would discard their contents.
  if (data >= mapped_ && data + values.size_bytes() <= mapped_ + mapped_size_) {
    let_go_of(data, values.size_bytes());
  }
}

std::vector<std::string> Weights::names() const {
  std::vector<std::string> names;
  for (const auto& [name, tensor] : tensors_) names.push_back(name);
  return names;
}

}
