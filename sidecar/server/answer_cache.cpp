#include "server/answer_cache.h"

#include <algorithm>

namespace quelmor::sidecar {
namespace {

// The passages of a long document, read once when it is added and again when it is previewed and sent whole,
// and a few questions beside them. The texts themselves are not kept, only their guesses, which are small.
constexpr size_t kMostBytes = 8 << 20;
constexpr size_t kMostAnswers = 8192;

}

std::optional<std::vector<Guess>> AnswerCache::find(std::string_view text,
                                                    std::span<const EntityType> categories) const {
  const Digest digest = keyed_digest(key_, bytes_of(text));
  const std::scoped_lock lock(mutex_);
  const auto found = std::ranges::find_if(answers_, [&](const Answer& answer) {
    return answer.size == text.size() && answer.text == digest &&
           std::ranges::equal(answer.categories, categories);
  });
  if (found == answers_.end()) return std::nullopt;
  answers_.splice(answers_.begin(), answers_, found);
  return found->guesses;
}

void AnswerCache::keep(std::string_view text, std::span<const EntityType> categories,
                       std::vector<Guess> guesses) {
  if (text.size() > kMostBytes) return;
  const Digest digest = keyed_digest(key_, bytes_of(text));
  const std::scoped_lock lock(mutex_);
  answers_.push_front({digest, text.size(), {categories.begin(), categories.end()}, std::move(guesses)});
  bytes_ += text.size();
  while (answers_.size() > kMostAnswers || bytes_ > kMostBytes) {
    bytes_ -= answers_.back().size;
    answers_.pop_back();
  }
}

}
