// A value that can be reached only while its mutex is held.
#pragma once

#include <mutex>

namespace quelmor {

template <class T, class Mutex = std::mutex>
class Guarded {
 public:
  // The mutex is held for as long as the result lives: `names.lock()->push_back(name);`
  auto lock() { return Access<T>{std::unique_lock(mutex_), value_}; }
  auto lock() const { return Access<const T>{std::unique_lock(mutex_), value_}; }

 private:
  template <class Value>
  struct Access {
    Value* operator->() const { return &value; }
    Value& operator*() const { return value; }

    std::unique_lock<Mutex> held;
    Value& value;
  };

  mutable Mutex mutex_;
  T value_{};
};

}
