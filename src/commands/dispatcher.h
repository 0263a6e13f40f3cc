// From a command's name and JSON payload to its typed handler, and back to a reply.
#pragma once

#include <functional>
#include <map>

#include "app/state.h"
#include "base/json.h"
#include "base/json_shape.h"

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

// Returned by a handler, this is answered as the JSON text of a `T` that the handler wrote itself.
template <class T>
struct WrittenJson {
  using Of = T;
  std::string text;
};

template <class T>
inline constexpr bool is_written_json = false;
template <class T>
inline constexpr bool is_written_json<WrittenJson<T>> = true;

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

// What a command takes from the page and what it answers, for describing the commands to the page.
struct Signature {
  json::ShapeOf args = nullptr;   // none when the command reads no argument
  bool args_optional = false;     // "args" may be absent or null
  json::ShapeOf reply = nullptr;  // none when the command answers null, or with bytes
  bool raw_bytes = false;

  template <class Result, class Args = void>
  static Signature of() {
    Signature signature;
    if constexpr (Optional<Args>) {
      signature.args = &json::shape_of<typename Args::value_type>;
      signature.args_optional = true;
    } else if constexpr (!std::is_void_v<Args>) {
      signature.args = &json::shape_of<Args>;
    }
    if constexpr (is_then_delivered<Result>) {
      return of<decltype(Result::value), Args>();
    } else if constexpr (is_written_json<Result>) {
      return of<typename Result::Of, Args>();
    } else if constexpr (std::same_as<Result, RawBytes>) {
      signature.raw_bytes = true;
    } else if constexpr (!std::is_void_v<Result>) {
      signature.reply = &json::shape_of<Result>;
    }
    return signature;
  }
};

class Dispatcher {
 public:
  // A handler takes the state and, perhaps, the record to read from the payload's key "args". When that
  // is a std::optional, "args" may be absent or null. A handler that returns nothing answers null.
  template <class Result>
  void add(std::string name, Result (*handler)(AppState&)) {
    Command& command = commands_[std::move(name)];
    command.signature = Signature::of<Result>();
    command.read = [handler](std::string_view) -> Call {
      return [handler](AppState& state) { return reply_of([&] { return handler(state); }); };
    };
  }

  template <class Result, class Args>
  void add(std::string name, Result (*handler)(AppState&, const Args&)) {
    Command& command = commands_[std::move(name)];
    command.signature = Signature::of<Result, Args>();
    command.read = [handler](std::string_view payload) -> Call {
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

  // Throws std::out_of_range for a name that is not a command.
  const Signature& signature(std::string_view name) const;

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
      return {Reply::Kind::Bytes, std::string(chars_of(run().bytes.expose(SecretAccess::granted())))};
    } else if constexpr (is_written_json<Result>) {
      return {Reply::Kind::Json, std::move(run().text)};
    } else if constexpr (is_then_delivered<Result>) {
      auto result = run();
      return {Reply::Kind::Json, json::write(result.value), std::move(result.delivered)};
    } else {
      return {Reply::Kind::Json, json::write(run())};
    }
  }

  struct Command {
    std::function<Call(std::string_view payload)> read;
    Signature signature;
  };

  std::map<std::string, Command, std::less<>> commands_;
};

}
