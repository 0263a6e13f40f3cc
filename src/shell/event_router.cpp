/*
 * Counts the page's listeners by event name, and delivers, holds or drops each event accordingly.
 * Delivery happens under the same mutex as the counting, so what was held reaches a new listener
 * before any later event can overtake it.
 */
#include "shell/event_router.h"

#include "base/ids.h"

namespace quelmor::shell {
namespace {

constexpr std::string_view kAnswerChannel = "chat://";

}

void EventRouter::emit(const std::string& event, std::string_view payload) {
  const std::lock_guard lock(mutex_);
  if (listeners_.contains(event)) {
    deliver_(event, payload);
  } else if (awaits_first_listener(event)) {
    held_[event].emplace_back(payload);
  }
}

void EventRouter::listen(const std::string& event) {
  const std::lock_guard lock(mutex_);
  ++listeners_[event];
  ever_heard_.insert(event);
  if (const auto held = held_.extract(event)) {
    for (const SecretString& payload : held.mapped())
      deliver_(event, payload.expose(SecretAccess::granted()));
  }
}

void EventRouter::unlisten(const std::string& event) {
  const std::lock_guard lock(mutex_);
  const auto count = listeners_.find(event);
  if (count != listeners_.end() && --count->second == 0) listeners_.erase(count);
}

void EventRouter::forget_listeners() {
  const std::lock_guard lock(mutex_);
  listeners_.clear();
}

void EventRouter::forget_answers() {
  const std::lock_guard lock(mutex_);
  held_.clear();
  ever_heard_.clear();
  // A fresh id sorts after those of earlier answers and before those of later ones, so one
  // comparison tells them apart and no list of old channels is needed.
  forgotten_up_to_ = std::string(kAnswerChannel) + ids::new_id();
}

bool EventRouter::awaits_first_listener(const std::string& event) const {
  return event.starts_with(kAnswerChannel) && event > forgotten_up_to_ && !ever_heard_.contains(event);
}

}
