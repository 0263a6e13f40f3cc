// From characters to glyphs: the choice of fonts, the shaping, and the places where a line may break.
#pragma once

#include <cairo.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quelmor::exports::pdf {

struct Face {
  double size = 0;
  bool bold = false;
  bool italic = false;
  bool code = false;
  const std::string* family = nullptr;  // tried before the body's font, where it has the character
};

// The text from the end of the stretch before up to the byte `end`.
struct Stretch {
  size_t end;
  Face face;
};

// The least piece of text that has glyphs of its own.
struct Cluster {
  cairo_scaled_font_t* font;
  uint32_t start, end;  // bytes of the text
  uint32_t first_glyph, glyph_count;
  float width;
  uint8_t level;  // of embedding; odd where the text runs from right to left
  bool may_begin_line;
};

struct Shaped {
  std::vector<Cluster> clusters;      // in reading order
  std::vector<cairo_glyph_t> glyphs;  // each placed from the start of its cluster, on the baseline
};

// One thread uses it at a time.
class Shaper {
 public:
  // Each character comes from the first font that has it: `body_font`, then a fixed list, then any.
  explicit Shaper(const std::optional<std::string>& body_font);
  ~Shaper();

  // The text is UTF-8 without control characters.
  Shaped shape(std::string_view text, std::span<const Stretch> stretches);

 private:
  class Engine;
  std::unique_ptr<Engine> engine_;
};

}
