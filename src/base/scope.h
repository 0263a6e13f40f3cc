// Undoing things when a scope ends, however it ends.
#pragma once

#include <exception>
#include <memory>
#include <utility>

namespace quelmor {

// Runs an action, which must not throw, at the end of the scope.
template <class Action>
class [[nodiscard]] OnExit {
 public:
  explicit OnExit(Action action) : action_(std::move(action)) {}
  OnExit(const OnExit&) = delete;
  ~OnExit() { action_(); }

 private:
  Action action_;
};

// Runs a clean-up only when an exception leaves the scope. Should the clean-up fail too, the first
// failure is the one reported.
template <class Action>
class [[nodiscard]] OnFailure {
 public:
  explicit OnFailure(Action action) : action_(std::move(action)) {}
  OnFailure(const OnFailure&) = delete;
  ~OnFailure() {
    if (std::uncaught_exceptions() == exceptions_before_) return;
    try {
      action_();
    } catch (...) {
    }
  }

 private:
  Action action_;
  int exceptions_before_ = std::uncaught_exceptions();
};

template <auto Release>
struct Releaser {
  void operator()(auto* handle) const { Release(handle); }
};

// Owns a C library's handle: `Handle<CURL, curl_easy_cleanup>`.
template <class T, auto Release>
using Handle = std::unique_ptr<T, Releaser<Release>>;

}
