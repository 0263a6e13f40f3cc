// The text of one paragraph: shaped once, then measured and broken into lines.
#pragma once

#include "export/look.h"
#include "export/pdf/drawing.h"
#include "export/pdf/shaper.h"

namespace quelmor::exports::pdf {

// In em. A line reaches from the top of its capitals to its baseline, and all spacing is measured from
// those two edges.
inline constexpr double kLineHeight = 0.7;
inline constexpr double kLeading = 0.6;

inline constexpr double kCodeSize = 9.5;

// Unicode's noncharacters, which Cairo refuses to write.
bool is_noncharacter(char32_t c);

// Where the lines of a text may stand.
struct Measure {
  double left = 0;
  double right = 0;
  double first_left = left;
  Align align = Align::Left;
};

using Inline = std::variant<TextRun, field::Picture>;

class Text {
 public:
  // Runs add their own weight and slant to the face.
  Text(Shaper& shaper, const Runs& runs, Face face, Grey grey = 0);
  Text(Shaper& shaper, std::span<const Inline> content, Face face, Grey grey = 0);

  bool empty() const { return text_.empty(); }

  // The width at which no line has to wrap.
  double natural_width() const;

  // The width at which no word has to be broken.
  double least_width() const;

  // At least one line, with the leading as its gap. A word that is wider than a line is broken anywhere.
  std::vector<Band> lines(const Measure& measure) const;

 private:
  // What a blank of the text stands for.
  struct Stand {
    enum class For { Gap, Fill, LineBreak, Picture };

    For what;
    size_t offset;
    field::Picture box;  // only the width, unless it is a picture
  };
  // A range of clusters.
  struct Span {
    size_t begin, end;
  };

  void add(const TextRun& run);
  void add(const field::Picture& picture);
  void add_line(std::string_view line, const Face& face);
  void stand_in(Stand::For what, field::Picture box = {});
  void shape(Shaper& shaper);

  const Stand* stand_at(size_t cluster) const;
  bool is(size_t cluster, Stand::For what) const;
  bool is_blank(size_t cluster) const;
  size_t end_of_line(size_t begin, double room) const;
  Span visible(Span line) const;
  double width_of(Span line) const;
  std::vector<size_t> left_to_right(Span line) const;
  Band set(Span line, double left, double right, Align align) const;
  void add_glyphs(const Cluster& cluster, double x, double baseline, Drawing& drawing) const;

  Face face_;
  Grey grey_;
  std::string text_;
  std::vector<Stretch> stretches_;
  std::vector<Stand> stands_;  // by offset
  Shaped shaped_;
};

// The lines one below the other, as one band.
Band stacked(std::vector<Band> lines);

}
