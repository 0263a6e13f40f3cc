/*
 * Looks a command up by name, has its stored reader turn the JSON payload into a call with typed
 * arguments, then runs that call on the state. Reading and running are separate steps: a
 * json::Error while reading becomes a refusal with one string, while whatever a handler throws is
 * written out by current_error().
 */
#include "commands/dispatcher.h"

#include "base/text.h"

namespace quelmor::commands {

json::Value Dispatcher::args_of(std::string_view payload) {
  json::Value parsed = json::parse(payload);
  if (auto* members = parsed.get_if<json::Object>()) {
    for (auto& [key, value] : *members) {
      if (key == "args") return std::move(value);
    }
  }
  // A payload that is no object, or has no "args" key, counts as null arguments.
  return nullptr;
}

std::vector<std::string> Dispatcher::names() const {
  std::vector<std::string> names;
  for (const auto& [name, command] : commands_) names.push_back(name);
  return names;
}

const Signature& Dispatcher::signature(std::string_view name) const {
  const auto command = commands_.find(name);
  if (command == commands_.end()) throw std::out_of_range("no such command");
  return command->second.signature;
}

Reply Dispatcher::dispatch(AppState& state, std::string_view name, std::string_view payload) const {
  const auto command = commands_.find(name);
  if (command == commands_.end())
    return Reply::refusal(text::concat("The command \"", name, "\" was not found."));

  try {
    Call call;
    try {
      call = command->second.read(payload);
    } catch (const json::Error& error) {
      return Reply::refusal(
          text::concat("The \"args\" of \"", name, "\" could not be read (", error.reason, ")."));
    }
    return call(state);
  } catch (...) {
    return {Reply::Kind::Failure, json::write(current_error())};
  }
}

}
