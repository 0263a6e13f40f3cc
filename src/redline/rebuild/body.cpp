/*
 * Measures the body text once, when a Body is built: characters vote on its size and font, while
 * line positions give its width and pitch. The judgements on single lines then compare them with
 * these stored measures, so that they all share one standard. For the page setup, look joins the
 * measures to the extent of the text on the first line's page. Font names are reduced to families
 * first, so that the cuts of one face count as one.
 */
#include "redline/rebuild/body.h"

#include "base/lists.h"
#include "base/regex.h"
#include "base/text.h"

namespace quelmor::redline::rebuild {
namespace {

constexpr float kMinMargin = 18;
constexpr float kMaxMargin = 144;
constexpr float kMaxBottomMargin = 72;  // the first page may well end early

const auto& commonest(const auto& counts) {
  // The counts must not be empty. The result refers into them, so a caller copies it before they
  // go; the first entry wins a tie.
  return std::ranges::max_element(counts, {}, [](const auto& entry) { return entry.second; })->first;
}

float size_of(Lines lines) {
  std::map<float, size_t, Ascending> characters;
  // Sizes are rounded to half points, so 11.8 and 12.1 both count as 12, and a long line outweighs
  // a short one.
  for (const Line& line : lines) characters[std::round(2 * line.size) / 2] += text::count_chars(line.text());
  return commonest(characters);
}

Extent width_of(Lines lines) {
  return {std::ranges::min(lists::map(lines, &Line::left), Ascending()),
          percentile(lists::map(lines, &Line::right), 95)};
}

float pitch_of(Lines lines, float size) {
  std::vector<float> steps;
  for (size_t i = 1; i < lines.size(); ++i) {
    const float step = lines[i - 1].y - lines[i].y;
    // A page break, a line drawn higher or a gap of three sizes or more tells nothing of the
    // pitch: at size 10, steps of 12, 13, 12 and 40 give 12.
    if (lines[i - 1].page == lines[i].page && step > 0 && step < 3 * size) steps.push_back(step);
  }
  return steps.empty() ? 1.2f * size : median(std::move(steps));
}

std::optional<std::string> family_of(Lines lines) {
  std::map<std::string_view, size_t> by_font;
  for (const Line& line : lines) {
    for (const Piece& piece : line.pieces) by_font[piece.item->font] += text::count_chars(piece.text);
  }
  std::map<std::string, size_t> by_family;
  for (const auto& [font, characters] : by_font) {
    if (const auto name = family(font)) by_family[*name] += characters;
  }
  return by_family.empty() ? std::nullopt : std::optional(commonest(by_family));
}

float margin(float room) {
  return std::fmin(std::fmax(room, kMinMargin), kMaxMargin);
}

}

std::optional<std::string> family(std::string_view font) {
  font = text::trim(font.substr(0, font.find_first_of(",-")));
  for (const std::string_view suffix : {"PSMT", "MT", "PS"}) {
    if (font.ends_with(suffix)) font.remove_suffix(suffix.size());
  }
  if (font.empty()) return std::nullopt;

  std::string name;
  for (const text::Char c : text::Chars(font)) {
    // A capital begins a word after a small letter or before one: "MSGothic" becomes "MS Gothic",
    // since its S has a capital on either side.
    const bool begins_word =
        text::is_upper(c.value) &&
        (text::ends_with(name, text::is_lower) || text::starts_with(font.substr(c.end), text::is_lower));
    if (begins_word && !name.empty() && !name.ends_with(' ')) name += ' ';
    text::append(name, c.value);
  }
  return name;
}

bool is_monospaced(std::string_view font) {
  static const Regex kMonospaced(R"((?i)mono|courier|typewriter|consol|menlo|^[a-z]{0,4}tt\d|^lmtt)");
  return kMonospaced.is_match(font);
}

namespace {

// The font that most of the lines' letters are set in.
std::string_view commonest_font(Lines lines) {
  std::map<std::string_view, size_t> by_font;
  for (const Line& line : lines) {
    for (const Piece& piece : line.pieces) by_font[piece.item->font] += text::count_chars(piece.text);
  }
  return by_font.empty() ? std::string_view() : commonest(by_font);
}

}

// Members are set in the order of their declaration, and pitch reads size, so size must stay
// declared before it.
Body::Body(Pages pages, Lines lines)
    : pages(pages),
      lines(lines),
      size(size_of(lines)),
      width(width_of(lines)),
      pitch(pitch_of(lines, size)),
      monospaced(is_monospaced(commonest_font(lines))),
      font(family_of(lines)) {}

bool Body::is_listing(const Line& line) const {
  return !monospaced && !line.blank && std::ranges::all_of(line.pieces, [](const Piece& piece) {
    return piece.blank || is_monospaced(piece.item->font);
  });
}

// Of the body's size: what is set smaller than that keeps its own size.
constexpr float kSmaller = 0.9f;
// In points: smaller type is set at this size, which can still be read.
constexpr float kSmallest = 4;

std::optional<float> Body::smaller_size(Lines some) const {
  if (some.empty()) return std::nullopt;
  const float found = size_of(some);
  // With a body of 10, lines of 8.5 give 8.5 and lines of 3 give 4, while 9.5 is near enough to
  // give nothing.
  if (!(found < kSmaller * size)) return std::nullopt;
  return std::fmax(found, kSmallest);
}

std::optional<std::string> Body::other_face(Lines some) const {
  const std::optional<std::string> found = family_of(some);
  return found != font ? found : std::nullopt;
}

// Left is the answer in doubt, for lines that are nearly full or begin near the left edge. The
// centre is tried before the right, against both the text's middle and the page's, as uneven
// margins set these apart.
exports::Align Body::align(const Line& line) const {
  using enum exports::Align;
  const Extent ink{line.left, line.right};
  if (ink.length() > 0.8f * width.length() || ink.low < width.low + 2 * size) return Left;
  for (const float middle : {width.middle(), pages[line.page].width / 2}) {
    if (std::abs(ink.middle() - middle) < 0.04f * width.length()) return Center;
  }
  return std::abs(width.high - ink.high) < size && ink.low > width.middle() ? Right : Left;
}

exports::Look Body::look() const {
  const size_t first = lines.front().page;
  Extent height;
  for (const Line& line : lines) {
    if (line.page == first) height.take(line.y, line.y + line.size);
  }
  const PdfPage& page = pages[first];
  // The bottom is cut to 72 before margin holds it between 18 and 144: a first page whose text
  // ends at 400 gets 72, not 144.
  return {.font = font,
          .size = size,
          .pitch = pitch,
          .pages = pages.size(),
          .page = {{page.width, page.height}},
          .margins = {{.top = margin(page.height - height.high),
                       .right = margin(page.width - width.high),
                       .bottom = margin(std::fmin(height.low, kMaxBottomMargin)),
                       .left = margin(width.low)}},
          .heading = size};
}

}
