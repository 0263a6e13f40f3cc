/*
 * Parses the editor's JSON into blocks. One test reads sparse blocks and checks the values filled
 * in, such as a depth of 0 or a left alignment; the other makes sure that a list with a faulty
 * block is refused as a whole.
 */
#include "fixture.h"

namespace quelmor::exports {
namespace {

TEST(Blocks, WhatTheEditorLeavesOutTakesItsDefault) {
  const auto blocks = json::try_read<Blocks>(R"([
    {"kind":"item","ordered":true,"start":null,"runs":[{"text":"a","bold":true}]},
    {"kind":"paragraph","runs":[],"indent":{"left":18,"first":-18}},
    {"kind":"table","rows":[]},
    {"kind":"rule","runs":[]}])")
                          .value();

  const auto& item = std::get<Item>(blocks[0]);
  EXPECT_EQ(item.depth, 0);
  EXPECT_FALSE(item.start);
  EXPECT_EQ(item.runs, (Runs{{.text = "a", .bold = true}}));
  EXPECT_EQ(std::get<Paragraph>(blocks[1]).indent->align, Align::Left);
  const TableLayout& layout = std::get<Table>(blocks[2]).layout;
  EXPECT_TRUE(layout.header && layout.ruled);
  EXPECT_TRUE(std::holds_alternative<Rule>(blocks[3]));
}

// A good rule comes before each bad block, so a reader that kept what it could would be noticed.
// Level 256 is one more than eight bits hold, and start 4294967296 one more than 32 bits hold.
TEST(Blocks, OneBadBlockRefusesTheList) {
  for (const char* block : {
           R"({"runs":[]})",
           R"({"kind":"pictures"})",
           R"({"kind":"Heading","level":1,"runs":[]})",
           R"({"kind":"heading","level":256,"runs":[]})",
           R"({"kind":"heading","level":-1,"runs":[]})",
           R"({"kind":"heading","level":1.5,"runs":[]})",
           R"({"kind":"item","ordered":true,"start":4294967296,"runs":[]})",
           R"({"kind":"paragraph","runs":[{"bold":true}]})",
           R"({"kind":"paragraph","runs":[{"text":"a","bold":null}]})",
           R"({"kind":"table","rows":[[]],"layout":{"widths":[1,2]}})",
       }) {
    EXPECT_FALSE(json::try_read<Blocks>(text::concat(R"([{"kind":"rule"},)", block, ']'))) << block;
  }
}

}
}
