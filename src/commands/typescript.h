// The commands as the page's TypeScript sees them: every record they take or give, and the payloads of
// "vault-locked" and of an answer's stream, under the core's own field names, and a table of every command
// with its argument and its reply. The page builds against these files, so a field renamed or retyped here
// fails the page's type check. The page also finds placeholders by the core's own pattern
// (models/placeholder.h).
#pragma once

#include "commands/dispatcher.h"

namespace quelmor::commands::typescript {

struct File {
  std::string name;  // e.g. "records.ts"
  std::string text;
};

// A record is written as the core writes it: a field that may be left out is optional ("?:"), and one
// that is written as null when absent is "| null". A record that the core reads, and that a page may
// therefore build, also allows what reading allows: null for every optional field, and no key at all for
// a field that may be missing. Where a record goes both ways and the two differ, the one it reads is
// named with "Input" after its name. Records of the same name from different areas (each area's
// "ListArgs") are named with their area first: "DictListArgs".
// The events' payloads are written after the records, each under the name by which the page knows it.
struct Event {
  std::string_view name;
  json::ShapeOf shape;
  std::string_view reached_as;  // a command's name, which gives the area
};
std::vector<File> write(const Dispatcher& dispatcher, std::span<const Event> events = {});

// What the core sends outside a command's reply: an answer's stream, "vault-locked" and "document-progress".
std::span<const Event> events();

}
