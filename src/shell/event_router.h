// Decides which events reach the page: those that it listens to.
//
// An answer starts to stream before the page has learnt the name of its channel, "chat://" and the answer's
// id. The events of such a channel are therefore held until its first listener comes.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "base/secret.h"

namespace quelmor::shell {

// May be used from any thread.
class EventRouter {
 public:
  // Called once an event, in the order of the events; it must not call the router.
  using Deliver = std::function<void(const std::string& event, std::string_view payload)>;

  explicit EventRouter(Deliver deliver) : deliver_(std::move(deliver)) {}

  void emit(const std::string& event, std::string_view payload);

  // Listeners are counted by name.
  void listen(const std::string& event);
  void unlisten(const std::string& event);

  // The page was loaded anew.
  void forget_listeners();

  // Drops what is held. Nothing more is held for an answer that began before this call.
  void forget_answers();

 private:
  bool awaits_first_listener(const std::string& event) const;

  Deliver deliver_;
  std::mutex mutex_;
  std::map<std::string, size_t> listeners_;
  std::map<std::string, std::vector<SecretString>> held_;
  std::set<std::string> ever_heard_;
  std::string forgotten_up_to_;  // ids, and so channels, sort in the order in which they were made
};

}
