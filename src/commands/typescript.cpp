#include "commands/typescript.h"

#include <set>
#include <stdexcept>

#include "audit/wording.h"
#include "autolock/autolock.h"
#include "base/text.h"
#include "chat/answer_task.h"
#include "models/document.h"
#include "models/placeholder.h"

namespace quelmor::commands::typescript {
namespace {

using json::Shape;
using Kind = Shape::Kind;

constexpr std::string_view kHeader =
    "// Written by the build from the core's commands and records. Do not edit: change the C++ instead.\n";

enum class Way { Written, Read };

struct Declared {
  const Shape* shape;
  std::string area;  // of the first command that reached it
  bool written = false;
  bool read = false;
  std::string name;
};

// "dict_list" is of the area "Dict".
std::string area_of(std::string_view command) {
  std::string area(command.substr(0, command.find('_')));
  if (!area.empty()) area[0] = static_cast<char>(area[0] - 'a' + 'A');
  return area;
}

std::string literal(std::string_view word) {
  return json::write(std::string(word));
}

class Writer {
 public:
  Writer(const Dispatcher& dispatcher, std::span<const Event> events)
      : dispatcher_(dispatcher), events_(events) {
    for (const std::string& command : dispatcher.names()) {
      const Signature& signature = dispatcher.signature(command);
      if (signature.args) reach(signature.args(), Way::Read, command);
      if (signature.reply) reach(signature.reply(), Way::Written, command);
    }
    for (const Event& event : events_) reach(event.shape(), Way::Written, event.reached_as);
    name_records();
  }

  std::string records() const {
    std::string out(kHeader);
    for (const Declared& declared : declared_) {
      if (declared.shape->kind == Kind::Words) {
        out += words(declared);
        continue;
      }
      if (declared.written) out += interface(declared, Way::Written);
      if (declared.read && (!declared.written || differs(*declared.shape)))
        out += interface(declared, Way::Read);
    }
    for (const Event& event : events_) {
      const std::string written = type(event.shape(), Way::Written);
      if (written != event.name) out += text::concat("\nexport type ", event.name, " = ", written, ";\n");
    }
    return out;
  }

  std::string commands() const {
    std::string out(kHeader);
    out += "\nimport type * as R from \"./records\";\n\n";
    out += "/** Each command's `args`, undefined when it reads none, and its reply. */\n";
    out += "export interface Commands {\n";
    for (const std::string& command : dispatcher_.names()) {
      const Signature& signature = dispatcher_.signature(command);
      std::string args = "undefined";
      if (signature.args) {
        args = type(signature.args(), Way::Read, "R.");
        if (signature.args_optional) args += " | undefined";
      }
      std::string reply = "null";
      if (signature.raw_bytes) reply = "Uint8Array";
      if (signature.reply) reply = type(signature.reply(), Way::Written, "R.");
      out += text::concat("  ", command, ": { args: ", args, "; reply: ", reply, " };\n");
    }
    out += "}\n";
    return out;
  }

 private:
  void reach(const Shape& shape, Way way, std::string_view command) {
    switch (shape.kind) {
      case Kind::Optional:
      case Kind::List:
      case Kind::Map: return reach(shape.item(), way, command);
      case Kind::Variant:
        for (json::ShapeOf alternative : shape.alternatives) reach(alternative(), way, command);
        return;
      case Kind::Words:
        if (index_.try_emplace(&shape, declared_.size()).second)
          declared_.push_back({&shape, area_of(command)});
        return;
      case Kind::Record: break;
      default: return;
    }
    auto [index, added] = index_.try_emplace(&shape, declared_.size());
    if (added) declared_.push_back({&shape, area_of(command)});
    bool& seen = way == Way::Written ? declared_[index->second].written : declared_[index->second].read;
    if (seen) return;
    seen = true;
    for (const json::Member& member : shape.record->members()) reach(member.shape(), way, command);
  }

  // A name shared by types of different areas takes the area in front; within one area it must be
  // unique, or the page could not tell the types apart.
  void name_records() {
    std::map<std::string_view, int> holders;
    for (const Declared& declared : declared_) ++holders[declared.shape->name];
    std::set<std::string> taken;
    for (Declared& declared : declared_) {
      const std::string_view name = declared.shape->name;
      declared.name = holders[name] > 1 ? declared.area + std::string(name) : std::string(name);
      if (!taken.insert(declared.name).second)
        throw std::logic_error(text::concat("two types of the area ", declared.area, " are named ", name));
    }
  }

  const Declared& declared(const Shape& shape) const { return declared_[index_.at(&shape)]; }

  // Whether the page may build the value in more ways than the core writes it.
  bool differs(const Shape& shape) const {
    switch (shape.kind) {
      case Kind::Optional:
      case Kind::List:
      case Kind::Map: return differs(shape.item());
      case Kind::Variant:
        return std::ranges::any_of(shape.alternatives,
                                   [&](json::ShapeOf alternative) { return differs(alternative()); });
      case Kind::Record: break;
      default: return false;
    }
    if (auto known = differs_.find(&shape); known != differs_.end()) return known->second;
    differs_[&shape] = false;  // a record that holds itself differs only by its other members
    const bool result = std::ranges::any_of(shape.record->members(), [&](const json::Member& member) {
      return member.may_be_left_out != member.may_be_missing || member.null_when_absent != member.optional ||
             differs(member.shape());
    });
    differs_[&shape] = result;
    return result;
  }

  std::string name_of(const Shape& shape, Way way) const {
    const Declared& record = declared(shape);
    if (way == Way::Read && record.written && differs(shape)) return record.name + "Input";
    return record.name;
  }

  std::string type(const Shape& shape, Way way, std::string_view prefix = "") const {
    switch (shape.kind) {
      case Kind::Boolean: return "boolean";
      case Kind::Integer:
      case Kind::Real: return "number";
      case Kind::String: return "string";
      case Kind::Any: return "unknown";
      case Kind::Words: return std::string(prefix) + declared(shape).name;
      case Kind::Optional: return type(shape.item(), way, prefix) + " | null";
      case Kind::List: {
        const std::string item = type(shape.item(), way, prefix);
        return item.find(' ') == std::string::npos ? item + "[]" : "(" + item + ")[]";
      }
      case Kind::Map: return "Record<string, " + type(shape.item(), way, prefix) + ">";
      case Kind::Variant: {
        std::vector<std::string> names;
        for (json::ShapeOf alternative : shape.alternatives)
          names.push_back(type(alternative(), way, prefix));
        return text::join(names, " | ");
      }
      case Kind::Record: return std::string(prefix) + name_of(shape, way);
    }
    throw std::logic_error("a shape of no known kind");
  }

  static std::string words(const Declared& enumeration) {
    std::vector<std::string> words;
    for (std::string_view word : enumeration.shape->words) words.push_back(literal(word));
    return text::concat("\nexport type ", enumeration.name, " = ", text::join(words, " | "), ";\n");
  }

  std::string interface(const Declared& record, Way way) const {
    const json::RecordShape& shape = *record.shape->record;
    std::string out = text::concat("\nexport interface ", name_of(*record.shape, way), " {\n");
    if (shape.tag) out += text::concat("  ", shape.tag->key, ": ", literal(shape.tag->word), ";\n");
    for (const json::Member& member : shape.members()) {
      const bool may_lack = way == Way::Written ? member.may_be_left_out : member.may_be_missing;
      const bool may_be_null = way == Way::Written ? member.null_when_absent : member.optional;
      out += text::concat("  ", member.key, may_lack ? "?: " : ": ", type(member.shape(), way),
                          may_be_null ? " | null" : "", ";\n");
    }
    out += "}\n";
    return out;
  }

  const Dispatcher& dispatcher_;
  std::span<const Event> events_;
  std::vector<Declared> declared_;  // in the order the commands reach them
  std::map<const Shape*, size_t> index_;
  mutable std::map<const Shape*, bool> differs_;
};

}

std::span<const Event> events() {
  static const Event kEvents[] = {
      {"StreamEvent", &json::shape_of<chat::StreamEvent>, "chat_answer"},
      {"VaultLocked", &json::shape_of<autolock::VaultLocked>, "vault_locked"},
      {"DocumentProgress", &json::shape_of<DocumentProgress>, "document_add"},
  };
  return kEvents;
}

std::vector<File> write(const Dispatcher& dispatcher, std::span<const Event> events) {
  const Writer writer(dispatcher, events);
  const std::string placeholder =
      text::concat(kHeader,
                   "\n/** A placeholder as the core writes it: group 1 is its token, group 2 its form when "
                   "it has one. */\n",
                   "export const PLACEHOLDER_PATTERN = ", literal(placeholder::pattern_source()), ";\n",
                   "\n/** A token alone, as \"PERSON_1\", without brackets or groups. */\n",
                   "export const TOKEN_PATTERN = ", literal(placeholder::kTokenPattern), ";\n");
  std::string wording = text::concat(
      kHeader, "\n/** Why a request got no answer, by the error's code, as the audit log words it. */\n",
      "export const FAILURES_IN_WORDS: Readonly<Record<string, string>> = {\n");
  for (const auto& [code, words] : audit::failures_in_words())
    wording += text::concat("  ", literal(code), ": ", literal(words), ",\n");
  wording += "};\n";
  return {{"records.ts", writer.records()},
          {"commands.ts", writer.commands()},
          {"placeholder.ts", placeholder},
          {"wording.ts", wording}};
}

}
