// How detection asks the local detection service for names in running text.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "models/span.h"

namespace quelmor::dict {

class Detector {
 public:
  virtual ~Detector() = default;

  // The guesses as the service gave them: their offsets have not been checked against the text.
  virtual std::vector<Span> detect(std::string_view text, Sensitivity sensitivity,
                                   std::span<const EntityType> categories) = 0;
};

}
