// A text with the values that someone marked in it, one object a line in a .jsonl file, and the share of
// them that something got right.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/text.h"

namespace quelmor::bench {

struct Mark {
  size_t start;  // bytes
  size_t end;
  std::string type;
};
BOOST_DESCRIBE_STRUCT(Mark, (), (start, end, type))

struct MarkedText {
  std::string text;
  std::vector<Mark> spans;
};
BOOST_DESCRIBE_STRUCT(MarkedText, (), (text, spans))

struct Share {
  void count(bool hit) { hits += hit, ++total; }
  std::string figure() const {
    return total == 0 ? "-" : text::concat(std::round(hits / total * 1000) / 1000, " of ", total);
  }
  double hits = 0, total = 0;
};

}
