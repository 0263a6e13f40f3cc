#include "documents/pieces.h"

#include "documents/paragraphs.h"
#include "fixture.h"

namespace quelmor::documents {
namespace {

using test::repeated;
using Texts = std::vector<std::string>;

std::vector<size_t> sizes_of(const std::string& page) {
  return lists::map(chunk_with({&page, 1}, {}), [](const Piece& piece) { return piece.text.size(); });
}

TEST(Paragraphs, AreSplitAtBlankLinesWhereThereAreAny) {
  EXPECT_THAT(units("one\ntwo  2\n\n \n\nthree"), ElementsAre("one two 2", "three"));
  EXPECT_THAT(units("one\r\n\r\ntwo\nthree"), ElementsAre("one", "two", "three"));
}

TEST(Paragraphs, AreRebuiltFromBrokenLines) {
  const std::string full = "a line that fills the page";
  const std::pair<std::string, Texts> cases[] = {
      {full + ",\r\n" + full + "\nends\nThen\n", {full + ", " + full + " ends", "Then"}},
      {full + " Seiten-\nnummer", {full + " Seitennummer"}},
      {full + " X-\nRay", {full + " X- Ray"}},
      {full + ".”)\nnext", {full + ".”)", "next"}},
      {full + "\nPART 2 – TERMS OF THE SALE\n" + full, {full, "PART 2 – TERMS OF THE SALE", full}},
      {full + "\nA 1", {full + " A 1"}},
      {full + "\n2.1) Scope", {full, "2.1) Scope"}},
      {full + "\n(iv) Scope", {full, "(iv) Scope"}},
      {full + "\n• Scope", {full, "• Scope"}},
      {full + "\n2.1 per cent", {full + " 2.1 per cent"}},
      {full + "\n\nalone", {full, "alone"}},
      {"short\nlines\n\n" + full + "\n\n" + full, {"short lines", full, full}},
  };
  for (const auto& [page, paragraphs] : cases) EXPECT_EQ(reflow(page), paragraphs);
}

TEST(Pieces, KeepToTheirPages) {
  const Texts pages{"one\ntwo", " \n ", "three"};
  EXPECT_THAT(chunk_with(pages, {.paged = true}), ElementsAre(Piece{"one\n\ntwo", 1}, Piece{"three", 3}));
  EXPECT_THAT(chunk_with(pages, {}), ElementsAre(Piece{"one\n\ntwo"}, Piece{"three"}));
}

TEST(Pieces, ArePackedAndSplitAtTheirLimits) {
  const auto word = [](size_t bytes) { return std::string(bytes, 'x'); };
  EXPECT_THAT(sizes_of(word(499) + "\n" + word(499)), ElementsAre(1000));
  EXPECT_THAT(sizes_of(word(500) + "\n" + word(499)), ElementsAre(500, 499));
  EXPECT_THAT(sizes_of(word(799) + ". " + word(799)), ElementsAre(1600));
  EXPECT_THAT(sizes_of(word(799) + "? " + word(400) + " " + word(399)), ElementsAre(800, 800));
  EXPECT_THAT(sizes_of(word(1200) + " " + word(1200) + ". " + word(20)), ElementsAre(1200, 1201, 20));
  EXPECT_THAT(sizes_of(repeated("€", 1100)), ElementsAre(1599, 1599, 102));
}

}
}
