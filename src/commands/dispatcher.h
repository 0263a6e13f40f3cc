// From a command's name and JSON payload to its typed handler, and back to a reply.
#pragma once

#include <functional>
#include <map>

#include "app/state.h"
#include "base/json.h"

namespace quelmor::commands {

struct Reply {
  // A failure's body is JSON too: {"code", "message"} from a command that ran, else one string.
  enum class Kind { Json, Bytes, Failure };

  // For a call that never reached a command.
  static Reply refusal(std::string_view reason) { return {Kind::Failure, json::write(reason)}; }

  Kind kind = Kind::Json;
  std::string body;
  // To run once the shell has taken the reply.
  std::function<void()> delivered = {};
};

// Returned by a handler, this is answered as bytes instead of JSON.
struct RawBytes {
  SecretBytes bytes;
};

// Returned by a handler, this is answered as the JSON text that the handler wrote itself.
struct WrittenJson {
  std::string text;
};

// Returned by a handler, this answers `value`, and runs `delivered` once the shell has taken the answer.
template <class T>
struct ThenDelivered {
  T value;
  std::function<void()> delivered;
};

template <class T>
inline constexpr bool is_then_delivered = false;
template <class T>
inline constexpr bool is_then_delivered<ThenDelivered<T>> = true;

class Dispatcher {
 public:
  // A handler takes the state and, perhaps, the record to read from the payload's key "args". When that
  // is a std::optional, "args" may be absent or null. A handler that returns nothing answers null.
  template <class Result>
  void add(std::string name, Result (*handler)(AppState&)) {
    commands_[std::move(name)] = [handler](std::string_view) -> Call {
      return [handler](AppState& state) { return reply_of([&] { return handler(state); }); };
    };
  }

  template <class Result, class Args>
  void add(std::string name, Result (*handler)(AppState&, const Args&)) {
    commands_[std::move(name)] = [handler](std::string_view payload) -> Call {
      json::Value args = args_of(payload);
      OnExit forget([&] { args.wipe(); });
      return [handler, typed = json::decode<Args>(args)](AppState& state) {
        return reply_of([&] { return handler(state, typed); });
      };
    };
  }

  // Runs the command on this thread. Whatever goes wrong, the call is answered.
  Reply dispatch(AppState& state, std::string_view name, std::string_view payload) const;

  // In byte order.
  std::vector<std::string> names() const;

 private:
  // A command with its arguments read.
  using Call = std::function<Reply(AppState&)>;

  static json::Value args_of(std::string_view payload);

  static Reply reply_of(auto run) {
    using Result = decltype(run());
    if constexpr (std::is_void_v<Result>) {
      run();
      return {Reply::Kind::Json, "null"};
    } else if constexpr (std::same_as<Result, RawBytes>) {
      return {Reply::Kind::Bytes, std::string(chars_of(run().bytes))};
    } else if constexpr (std::same_as<Result, WrittenJson>) {
      return {Reply::Kind::Json, std::move(run().text)};
    } else if constexpr (is_then_delivered<Result>) {
      auto result = run();
      return {Reply::Kind::Json, json::write(result.value), std::move(result.delivered)};
    } else {
      return {Reply::Kind::Json, json::write(run())};
    }
  }

  std::map<std::string, std::function<Call(std::string_view payload)>, std::less<>> commands_;
};

}
