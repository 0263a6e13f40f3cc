// Texts written by hand for measuring detection, in the file format of tests/dict/data/letters.txt and
// bench/data/forms.txt: each text opens with "=== <language>", and a value is marked where it stands as
// {TYPE value}. Lines before the first text are the file's own comment.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quelmor::test {

struct MarkedValue {
  size_t start, end;  // bytes of the text without its marks
  std::string type;
};

struct MarkedLetter {
  std::string language, text;
  std::vector<MarkedValue> marks;
};

std::vector<MarkedLetter> read_marked_letters(std::string_view file);

}
