// What the service needs of the engines that do its work. All are called on several threads at once.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sidecar/protocol.h"

namespace quelmor::sidecar {

struct Guess {
  size_t start;  // UTF-8 bytes
  size_t end;
  EntityType type;
  float score;
};

// The lowest score that each sensitivity reports.
inline constexpr float kSure = 0.8F;      // "low"
inline constexpr float kLikely = 0.5F;    // "standard"
inline constexpr float kPossible = 0.3F;  // "high"

class NameFinder {
 public:
  virtual ~NameFinder() = default;

  virtual std::string name() const = 0;

  // Every guess of a person, organisation or place down to kPossible, in text order.
  virtual std::vector<Guess> find(std::string_view text) const = 0;
};

class ValueFinder {
 public:
  virtual ~ValueFinder() = default;

  // Every guess of the wanted types among telephones, addresses, cards, IBANs and IPv6 addresses (as IDs), in
  // text order.
  virtual std::vector<Guess> find(std::string_view text, std::span<const EntityType> wanted) const = 0;
};

class Embedder {
 public:
  struct Model {
    std::string name;
    uint32_t dim;
    float threshold;  // the similarity from which a passage is close to a query
  };
  enum class Use { Passage, Query };

  virtual ~Embedder() = default;

  virtual Model model() const = 0;

  // One vector of length 1 for each text.
  virtual std::vector<std::vector<float>> embed(std::span<const std::string> texts, Use use) const = 0;
};

using Extracted = sidecar::ExtractResponse;

// Throws a refusal (refusal.h) for a file that it cannot read.
using Extractor = std::function<Extracted(std::string_view filename, std::string_view bytes)>;

}
