// How detection asks the local detection service for names in running text.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "models/span.h"

namespace quelmor::sidecar {

// Any number of texts may be asked about at once, from as many threads.
class Detector {
 public:
  virtual ~Detector() = default;

  // The guesses as the service gave them: their offsets have not been checked against the text.
  virtual std::vector<Span> detect(std::string_view text, Sensitivity sensitivity,
                                   std::span<const EntityType> categories) = 0;
};

// The texts of one request or one document that are best asked about at once: the service reads two side by
// side while the core judges the answers it has; more only wait for the same two cores.
inline constexpr size_t kTextsAtOnce = 2;

}
