#include "commands/typescript.h"

#include "base/regex.h"
#include "base/text.h"
#include "commands/core.h"
#include "support/expect.h"

namespace quelmor {
namespace {

namespace fixture {

enum class Colour { Red, DarkBlue };
constexpr auto words_of(Colour) {
  return std::array{"red", "dark_blue"};
}

struct Mark {
  std::string note;
  std::optional<int> weight;
  bool strong = false;

  static constexpr std::array json_defaulted{"strong"};
};
BOOST_DESCRIBE_STRUCT(Mark, (), (note, weight, strong))

struct Circle {
  static constexpr json::Tag json_tag{"kind", "circle"};
  double radius = 0;
};
BOOST_DESCRIBE_STRUCT(Circle, (), (radius))

struct Square {
  static constexpr json::Tag json_tag{"kind", "square"};
  std::vector<Mark> marks;
};
BOOST_DESCRIBE_STRUCT(Square, (), (marks))

struct PaintArgs {
  std::string workspace_id;
  Colour colour = Colour::Red;
  std::vector<std::variant<Circle, Square>> shapes;
  std::optional<Mark> mark;
};
BOOST_DESCRIBE_STRUCT(PaintArgs, (), (workspace_id, colour, shapes, mark))

struct Painted {
  std::optional<std::string> path;
  std::optional<std::string> owner;
  std::vector<std::string> warnings;
  std::map<std::string, std::vector<Mark>> marks_by_layer;
  json::Value extra;

  static constexpr std::array json_keep_null{"owner"};
  static constexpr std::array json_omit_empty{"warnings"};
};
BOOST_DESCRIBE_STRUCT(Painted, (), (path, owner, warnings, marks_by_layer, extra))

struct ListArgs {
  std::string workspace_id;
};
BOOST_DESCRIBE_STRUCT(ListArgs, (), (workspace_id))

Painted paint(AppState&, const PaintArgs&) {
  return {};
}
std::optional<Painted> last_painted(AppState&, const std::optional<ListArgs>&) {
  return {};
}
std::vector<Colour> colours(AppState&) {
  return {};
}
void forget(AppState&) {}

}

namespace other {

struct ListArgs {
  uint32_t limit = 0;
};
BOOST_DESCRIBE_STRUCT(ListArgs, (), (limit))

commands::RawBytes picture(AppState&, const ListArgs&) {
  return {};
}

}

std::string text_of(const std::vector<commands::typescript::File>& files, std::string_view name) {
  for (const auto& file : files) {
    if (file.name == name) return file.text;
  }
  ADD_FAILURE() << "no file " << name;
  return "";
}

TEST(PageTypes, FollowWhatTheCoreWritesAndWhatItReads) {
  commands::Dispatcher dispatcher;
  dispatcher.add("paint_now", fixture::paint);
  dispatcher.add("paint_last", fixture::last_painted);
  dispatcher.add("paint_colours", fixture::colours);
  dispatcher.add("paint_forget", fixture::forget);
  dispatcher.add("picture_list", other::picture);
  const auto files = commands::typescript::write(dispatcher);

  // A record that the page only builds allows null for an optional field and no key for a defaulted
  // one; one that the page only receives says which keys the core leaves out. Mark goes both ways and
  // differs, so the page builds a MarkInput.
  EXPECT_EQ(
      text_of(files, "records.ts"),
      R"(// Written by the build from the core's commands and records. Do not edit: change the C++ instead.

export type Colour = "red" | "dark_blue";

export interface PaintListArgs {
  workspace_id: string;
}

export interface Painted {
  path?: string;
  owner: string | null;
  warnings?: string[];
  marks_by_layer: Record<string, Mark[]>;
  extra: unknown;
}

export interface Mark {
  note: string;
  weight?: number;
  strong: boolean;
}

export interface MarkInput {
  note: string;
  weight?: number | null;
  strong?: boolean;
}

export interface PaintArgs {
  workspace_id: string;
  colour: Colour;
  shapes: (Circle | Square)[];
  mark?: MarkInput | null;
}

export interface Circle {
  kind: "circle";
  radius: number;
}

export interface Square {
  kind: "square";
  marks: MarkInput[];
}

export interface PictureListArgs {
  limit: number;
}
)");
  EXPECT_EQ(
      text_of(files, "commands.ts"),
      R"(// Written by the build from the core's commands and records. Do not edit: change the C++ instead.

import type * as R from "./records";

/** Each command's `args`, undefined when it reads none, and its reply. */
export interface Commands {
  paint_colours: { args: undefined; reply: R.Colour[] };
  paint_forget: { args: undefined; reply: null };
  paint_last: { args: R.PaintListArgs | undefined; reply: R.Painted | null };
  paint_now: { args: R.PaintArgs; reply: R.Painted };
  picture_list: { args: R.PictureListArgs; reply: Uint8Array };
}
)");
}

// The page's type check trusts these files, so each command must be there with both of its types, and
// every type they name must be written.
TEST(PageTypes, NameTheEventsAsThePageKnowsThem) {
  const commands::Dispatcher dispatcher;
  const auto files = commands::typescript::write(dispatcher, commands::typescript::events());
  const std::string records = text_of(files, "records.ts");
  EXPECT_THAT(records, HasSubstr("\nexport type StreamEvent = AnswerPiece | AnswerDone | AnswerFailed;\n"));
  EXPECT_THAT(records,
              HasSubstr("\nexport interface VaultLocked {\n  reason: LockReason;\n  minutes: number;\n}\n"));
  EXPECT_THAT(records, HasSubstr("\nexport interface AnswerPiece {\n  kind: \"delta\";\n"));
}

TEST(PageTypes, NameEveryCommandWithItsArgumentAndReply) {
  commands::Dispatcher dispatcher;
  commands::add_every_command(dispatcher);
  const auto files = commands::typescript::write(dispatcher);
  const std::string records = text_of(files, "records.ts");
  const std::string table = text_of(files, "commands.ts");

  static const Regex kRow(R"((?m)^  ([a-z_]+): \{ args: (.+); reply: (.+) \};$)");
  std::vector<std::string> listed;
  std::string used;
  for (const Regex::Match& row : kRow.find_all(table)) {
    const std::string name(row.group(1)->text);
    const std::string_view args = row.group(2)->text, reply = row.group(3)->text;
    listed.push_back(name);
    const commands::Signature& signature = dispatcher.signature(name);
    EXPECT_EQ(args == "undefined", !signature.args) << name;
    EXPECT_EQ(reply == "null", !signature.reply && !signature.raw_bytes) << name;
    used += text::concat(args, " ", reply, "\n");
  }
  EXPECT_EQ(listed, dispatcher.names());

  static const Regex kMember(R"((?m)^  \w+\??: (.+);$)");
  for (const Regex::Match& member : kMember.find_all(records))
    used += text::concat(member.group(1)->text, "\n");
  static const Regex kQuoted(R"("[^"]*")");
  static const Regex kTypeName(R"(\b(?:R\.)?([A-Z]\w*))");
  const std::string types = kQuoted.replace_all(used, "");
  for (const Regex::Match& match : kTypeName.find_all(types)) {
    const std::string_view name = match.group(1)->text;
    if (name == "Record" || name == "Uint8Array") continue;
    const auto written = [&](std::string_view start) {
      return records.find(text::concat(start, name, start == "interface " ? " {" : " = ")) !=
             std::string::npos;
    };
    EXPECT_TRUE(written("interface ") || written("type ")) << name << " is named but not written";
  }
}

}
}
