// The guesses of the texts detected lately, so that a question that is counted, previewed and sent is read
// once. They are held in memory only and are gone with the service, which a lock of the vault ends. A text is
// known by a digest under a key of this cache alone, and a guess by its offsets, so nothing of the text is
// kept: it is wiped once it has been answered.
#pragma once

#include <list>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/secret.h"
#include "server/engines.h"

namespace quelmor::sidecar {

class AnswerCache {
 public:
  // The guesses of the same text for the same categories, if they are still kept.
  std::optional<std::vector<Guess>> find(std::string_view text, std::span<const EntityType> categories) const;

  // Keeps them, forgetting the oldest beyond the limit of texts kept.
  void keep(std::string_view text, std::span<const EntityType> categories, std::vector<Guess> guesses);

 private:
  struct Answer {
    Digest text;
    size_t size;
    std::vector<EntityType> categories;
    std::vector<Guess> guesses;
  };

  const Key key_ = Key::random();
  mutable std::mutex mutex_;
  mutable std::list<Answer> answers_;  // the latest first
  size_t bytes_ = 0;
};

}
