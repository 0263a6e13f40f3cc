// What the pages look like, beyond their blocks. An export from the editor has the empty look; a rebuilt
// PDF brings the look of its original. Lengths are in points.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/bytes.h"

namespace quelmor::exports {

namespace field {

struct Text {
  std::string text;
};
struct Page {};   // the number of this page
struct Pages {};  // the number of pages
struct Picture {
  size_t picture = 0;  // an index into the look's pictures
  float width = 0;
  float height = 0;
};

}

using Field = std::variant<field::Text, field::Page, field::Pages, field::Picture>;

// One line of a header or footer.
struct Running {
  std::vector<Field> left;
  std::vector<Field> center;
  std::vector<Field> right;
  std::optional<float> size;  // the body's size when absent
  bool first = false;         // also shown on the first page
};

struct PageSize {
  float width = 0;
  float height = 0;
};

struct Margins {
  float top = 0;
  float right = 0;
  float bottom = 0;
  float left = 0;
};

inline constexpr PageSize kA4{595.3f, 841.9f};
inline constexpr Margins kDefaultMargins{72, 72, 72, 72};
inline constexpr float kDefaultTextSize = 11;
// However wide the margins are.
inline constexpr float kMinTextWidth = 72;

struct Look {
  std::optional<std::string> font;
  std::optional<float> size;
  // For a file made again from another: as far apart as its lines stood there, from one baseline to the
  // next, and its paragraphs, beyond that. The writer's own otherwise.
  std::optional<float> pitch;
  std::optional<float> paragraph_space;
  // For a file made again from another: how many pages that had. The PDF writer then begins a page where
  // each of them began, and sets a page smaller where that keeps what it held on it.
  std::optional<size_t> pages;
  std::optional<PageSize> page;
  std::optional<Margins> margins;
  std::optional<float> heading;  // the size from which those of the heading levels follow
  std::vector<Running> header;
  std::vector<Running> footer;
  std::vector<Bytes> pictures;  // PNG files
};

// Whether the bytes begin as a PNG file of at least one pixel does.
bool is_png(ByteView bytes);

}
