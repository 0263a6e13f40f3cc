/*
 * Writes archives in memory, reads them back, and damages them on purpose to see that they are
 * refused. The helpers change bytes in place without changing lengths, so the offsets stored in an
 * archive stay right and only the intended field is wrong. read gives entries or nothing, while
 * unpack also tells the reason for a refusal.
 */
#include "platform/zip.h"

#include <gtest/gtest.h>

namespace quelmor::zip {
namespace {

constexpr uint64_t kRoomy = 1 << 24;

// Overwrites a field of the first entry's record in the central directory.
std::string patched(std::string archive, size_t offset, std::string_view bytes) {
  return archive.replace(archive.find("PK\1\2") + offset, bytes.size(), bytes);
}

std::string renamed(std::string archive, std::string_view from, std::string_view to) {
  // Names stand both in the local header and in the central directory, so every match is replaced.
  // The new text must not contain the old, or the loop would not end.
  for (size_t at; (at = archive.find(from)) != std::string::npos;) {
    archive.replace(at, from.size(), to);
  }
  return archive;
}

TEST(Zip, EntriesComeBackInOrder) {
  const std::vector<Entry> entries{
      {"z/é.xml", std::string(200'000, 'x')}, {"empty", ""}, {"a.bin", {"\0\1\2", 3}}};
  EXPECT_EQ(read(*write(entries), kRoomy), entries);
  EXPECT_EQ(read(*write({}), kRoomy), std::vector<Entry>{});
}

TEST(Zip, WritesDeflatedEntriesWithAFixedDate) {
  const std::string archive = *write({{{"a", "b"}}});
  // Method 8 is deflate, then come a time of zero and the date 0x0021: month 1, day 1 of 1980, the
  // first a ZIP can hold.
  EXPECT_EQ(archive.substr(8, 6), std::string("\x08\0\0\0\x21\0", 6));
  EXPECT_FALSE(write({{{"a", "1"}, {"a", "2"}}}));
}

TEST(Zip, ReadsOddNames) {
  std::string archive = *write({{{"one", "1"}, {"dir/", ""}, {"t#o", "2"}, {"uno", "3"}}});
  archive = renamed(renamed(archive, "uno", "one"), "t#o", "t\x81o");
  // The folder is left out, the later of two equal names wins but keeps the first one's place, and
  // byte 0x81 is read as code page 437.
  EXPECT_EQ(read(archive, kRoomy), (std::vector<Entry>{{"one", "3"}, {"tüo", "2"}}));
}

TEST(Zip, CountsTheBytesReallyInflated) {
  const std::string archive = *write({{{"a", std::string(600, 'a')}, {"b", std::string(400, 'b')}}});
  EXPECT_TRUE(read(archive, 1000));
  EXPECT_THAT(unpack(archive, 999), testing::VariantWith<Refusal>(Refusal::TooLarge));
  // Going by the declared sizes, 1 + 400 would fit into 500, but the first entry alone inflates to
  // 600.
  EXPECT_FALSE(read(patched(archive, 24, {"\1\0\0\0", 4}), 500)) << "declares one byte";
}

TEST(Zip, RefusesDamagedArchives) {
  const std::string archive = *write({{{"a", "some text"}}});
  EXPECT_FALSE(read("", kRoomy));
  EXPECT_FALSE(read("%PDF-1.7", kRoomy));
  EXPECT_FALSE(read(archive.substr(0, archive.size() - 10), kRoomy));
  EXPECT_FALSE(read(patched(archive, 8, "\1"), kRoomy)) << "encrypted";
  EXPECT_FALSE(read(patched(archive, 10, "\x0c"), kRoomy)) << "bzip2";
  EXPECT_FALSE(read(patched(archive, 16, "XXXX"), kRoomy)) << "checksum";
  std::string second = *write({{{"a", "some text"}, {"b", "more text"}}});
  // The search starts at 4 to pass over the first entry's signature.
  second[second.find("PK\3\4", 4) + 2] = 9;
  EXPECT_FALSE(read(second, kRoomy)) << "no local header";

  std::string commented = archive;
  // The comment's length becomes 22: a four-byte end signature and 18 zeros, just the size of an
  // end record.
  commented.replace(commented.size() - 2, 2, std::string("\x16\0PK\5\6", 6) + std::string(18, '\0'));
  EXPECT_EQ(read(commented, kRoomy), (std::vector<Entry>{{"a", "some text"}})) << "a comment like an end";
  EXPECT_THAT(unpack(patched(archive, 16, "XXXX"), kRoomy), testing::VariantWith<Refusal>(Refusal::Damaged));
}

}
}
