#include "redline/rebuild/lines.h"

#include "base/lists.h"
#include "base/text.h"
#include "export/office.h"
#include "redline/rebuild/reading_order.h"

namespace quelmor::redline::rebuild {
namespace {

// How far back an item looks for its line.
constexpr ptrdiff_t kWindow = 4;

Piece piece_of(const PdfItem& item, const ItemPlace& place) {
  std::string text = exports::office::storable(item.text);
  std::ranges::replace(text, '\r', ' ');
  const bool blank = text::is_blank(text);
  return {&item, place.index, std::move(text), blank, place.x0, place.x1};
}

// The line that the piece continues, or else a new one in its place from top to bottom.
Line& line_for(const Piece& piece, size_t page, std::vector<Line>& lines) {
  const PdfItem& item = *piece.item;
  const auto newest = lines.rbegin();
  const auto oldest = newest + std::min(kWindow, std::ssize(lines));
  const auto continued = std::find_if(newest, oldest, [&](const Line& line) {
    return std::abs(line.y - item.y) <= 0.5f * std::fmax(line.size, item.size) &&
           piece.x0 >= line.right - line.size;
  });
  if (continued != oldest) return *continued;

  const auto before = std::find_if(newest, oldest, [&](const Line& line) {
    return line.y + 0.5f * item.size >= item.y || item.y - line.y >= 3 * item.size;
  });
  return *lines.insert(before.base(), {.page = page, .y = item.y, .size = item.size});
}

// A footnote mark or an exponent is set smaller, above the baseline of the text it follows.
constexpr float kMarkAtMost = 0.8f;    // of the size before it
constexpr float kMarkRaisedBy = 0.2f;  // of the size before it

bool is_raised_mark(const Piece& piece, const Piece& before) {
  const PdfItem &mark = *piece.item, &text = *before.item;
  return mark.size <= kMarkAtMost * text.size && mark.y - text.y >= kMarkRaisedBy * text.size;
}

// A mark of digits in superscript digits, one for one.
std::optional<std::string> superscript(std::string_view mark) {
  static constexpr std::u32string_view kRaised = U"⁰¹²³⁴⁵⁶⁷⁸⁹";
  std::string raised;
  for (const char digit : mark) {
    if (!text::is_ascii_digit(digit)) return std::nullopt;
    text::append(raised, kRaised[digit - '0']);
  }
  return raised;
}

// Digits set as a mark stay one, so that "750" and its note "1" never read as "7501".
void keep_marks_apart(Line& line) {
  const Piece* before = nullptr;
  for (Piece& piece : line.pieces) {
    if (piece.blank) continue;
    if (before && is_raised_mark(piece, *before)) {
      if (auto raised = superscript(piece.text)) piece.text = std::move(*raised);
    }
    before = &piece;
  }
}

// Of a line's size: a step down further than this, from one line drawn to the next, leaves a part of the
// page.
constexpr float kPartsApart = 3;

// Lines drawn apart from the rest that are read where they stand among it.
constexpr size_t kDrawnApartAtMost = 3;

struct Part {
  float top = 0;
  float size = 0;  // of its highest line
  bool settled = false;
  std::vector<Line> lines;
};

// A page may draw its parts in any order: the foot of the page first, or its title last. Lines drawn one
// below the other make a part, and a part that stands higher than one drawn before it, by more than a line,
// is read before it. So a line raised a little, as a mark or a cell centred on two rows is, keeps its place,
// and of two columns side by side each is read whole.
void read_from_the_top(std::vector<Line>& lines) {
  std::vector<Part> parts;
  for (Line& line : lines) {
    const Line* before = parts.empty() ? nullptr : &parts.back().lines.back();
    if (!before || line.y - before->y > line.size || before->y - line.y > kPartsApart * line.size)
      parts.push_back({line.y, line.size});
    Part& part = parts.back();
    if (line.y > part.top) part.top = line.y, part.size = line.size;
    part.lines.push_back(std::move(line));
  }
  std::vector<Part> read;
  for (Part& part : parts) {
    const auto is_below = [&](float y) { return part.top - y > part.size; };
    read.insert(std::ranges::find_if(read, [&](const Part& earlier) { return is_below(earlier.top); }),
                std::move(part));
  }
  // A line alone, as a title or a foot drawn apart, or a cell of a few lines drawn after its table, stands
  // before the first line below it, in whichever part that is.
  for (size_t k = 0; k < read.size(); ++k) {
    if (read[k].settled || read[k].lines.size() > kDrawnApartAtMost) continue;
    // A line stands below a title when its own letters do, however large the title's are.
    const auto stands_below = [&, top = read[k].top, size = read[k].size](const Line& line) {
      return top - line.y > std::fmin(size, line.size);
    };
    for (size_t earlier = 0; earlier < k; ++earlier) {
      std::vector<Line>& cut = read[earlier].lines;
      const auto rest = std::ranges::find_if(cut, stands_below);
      if (rest == cut.end()) continue;
      Part moved = std::move(read[k]);
      moved.settled = true;
      read.erase(read.begin() + ptrdiff_t(k));
      if (rest == cut.begin()) {
        read.insert(read.begin() + ptrdiff_t(earlier), std::move(moved));
        break;
      }
      Part after{.top = rest->y,
                 .size = rest->size,
                 .settled = true,
                 .lines = {std::make_move_iterator(rest), std::make_move_iterator(cut.end())}};
      cut.erase(rest, cut.end());
      const auto at = read.insert(read.begin() + ptrdiff_t(earlier) + 1, std::move(moved));
      read.insert(at + 1, std::move(after));
      break;
    }
  }
  lines.clear();
  for (Part& part : read) lists::append(lines, std::move(part.lines));
}

std::string text_of(const auto& pieces) {
  std::string text;
  for (const auto& piece : pieces) text += std::invoke(&Piece::text, piece);
  return text;
}

}

std::string Segment::text() const {
  return std::string(text::trim(text_of(pieces)));
}

void Line::add(Piece piece) {
  if (!piece.blank) {
    size = std::fmax(size, piece.item->size);
    if (blank) left = piece.x0;
    right = blank ? piece.x1 : std::fmax(right, piece.x1);
    blank = false;
  }
  pieces.push_back(std::move(piece));
}

std::string Line::text() const {
  return text_of(pieces);
}

bool Line::bold() const {
  return std::ranges::all_of(pieces, [](const Piece& piece) { return piece.blank || piece.item->bold; });
}

std::vector<Segment> Line::segments() const {
  const float widest_gap = 2 * size;
  std::vector<Segment> found;
  bool open = false;
  float last_end = 0;
  for (const Piece& piece : pieces) {
    if ((piece.blank ? piece.x1 - piece.x0 : piece.x0 - last_end) > widest_gap) open = false;
    if (!piece.blank) {
      if (!std::exchange(open, true)) found.push_back({.ink = {piece.x0, piece.x1}});
      found.back().ink.high = std::fmax(found.back().ink.high, piece.x1);
      last_end = piece.x1;
    }
    if (open) found.back().pieces.push_back(&piece);
  }
  return found;
}

std::vector<Line> lines(Pages pages) {
  std::vector<Line> all;
  for (size_t page = 0; page < pages.size(); ++page) {
    std::vector<Line> on_page;
    const std::vector<ItemPlace> order = reading_order(pages[page]);
    const bool as_drawn = std::ranges::all_of(order, [&, at = size_t(0)](const ItemPlace& place) mutable {
      return place.index == at++ && place.x0 == pages[page].items[place.index].x;
    });
    for (const ItemPlace& place : order) {
      Piece piece = piece_of(pages[page].items[place.index], place);
      if (piece.text.empty()) continue;
      Line& line = line_for(piece, page, on_page);
      line.add(std::move(piece));
    }
    std::ranges::for_each(on_page, keep_marks_apart);
    // Two columns are read one after the other, whichever begins higher.
    if (as_drawn) read_from_the_top(on_page);
    lists::append(all, std::move(on_page));
  }
  return all;
}

Extents extents(Lines lines, const std::vector<bool>& flags) {
  Extents found;
  for (size_t i = 0; i < std::min(lines.size(), flags.size()); ++i) {
    if (!flags[i]) found[lines[i].page].take(lines[i].y, lines[i].y);
  }
  return found;
}

}
