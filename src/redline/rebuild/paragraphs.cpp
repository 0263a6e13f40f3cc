#include "redline/rebuild/paragraphs.h"

#include <unicode/uchar.h>

#include "base/lists.h"
#include "base/regex.h"
#include "base/text.h"
#include "redline/rebuild/block_text.h"

namespace quelmor::redline::rebuild {
namespace {

using exports::Align;

constexpr float kSameEdge = 2;
constexpr size_t kMaxTitleChars = 119;
constexpr size_t kMaxHeadingChars = 99;

// The number of a note, raised after the full stop that it follows, leaves the sentence ended.
constexpr auto is_raised_digit = text::one_of<U'⁰', U'¹', U'²', U'³', U'⁴', U'⁵', U'⁶', U'⁷', U'⁸', U'⁹'>;

bool ends_a_clause(const Line& line) {
  const std::string text = line.text();
  const std::string_view before_note = text::trim_end(text::trim_end(text), is_raised_digit);
  return text::ends_with(text::trim_end(before_note, text::one_of<U'’', U'”', '"', ')', ']'>),
                         text::one_of<'.', ':', ';', '?', '!'>);
}

bool starts_low(const Line& line) {
  return text::starts_with(text::trim_start(line.text()), text::is_lower);
}

bool starts_with_marker(const Line& line) {
  static const Regex kMarker(R"(^\s*(\d+(\.\d+)*\.?|\([a-zA-Z0-9]{1,4}\)|[a-z]\)|[A-Z]\.|[•●▪◦\-–]|)"
                             R"((ARTICLE|Article|SECTION|Section)\s+[0-9IVX]+)(\s|[A-Z(]|$))");
  return kMarker.is_match(line.text());
}

bool is_tab(float gap, const Line& line) {
  return gap > 2.5f * line.size;
}

bool has_tab(const Line& line) {
  for (const Piece* before = nullptr; const Piece& piece : line.pieces) {
    if (before && is_tab(piece.x0 - before->x1, line)) return true;
    if (piece.blank && is_tab(piece.x1 - piece.x0, line)) return true;
    before = &piece;
  }
  return false;
}

bool share_left_edge(const Line& a, const Line& b) {
  return std::abs(a.left - b.left) <= kSameEdge;
}

// As its first letter of a direction says.
bool is_right_to_left(const Line& line) {
  const std::string text = line.text();
  for (const text::Char c : text::Chars(text)) {
    const UCharDirection direction = u_charDirection(c.value);
    if (direction == U_LEFT_TO_RIGHT) return false;
    if (direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC) return true;
  }
  return false;
}

bool breaks(const Line& above, const Line& line, const Body& body) {
  // A code listing's lines stay together, and apart from the text round them.
  if (body.is_listing(above) || body.is_listing(line)) {
    return body.is_listing(above) != body.is_listing(line) || above.page != line.page ||
           above.y - line.y > 1.5f * body.pitch * std::fmax(1.0f, line.size / body.size);
  }
  if (has_tab(above) || has_tab(line)) return true;
  // A paragraph written from right to left is set from the right edge, where its short last line ends too.
  const bool backwards = is_right_to_left(above) && is_right_to_left(line);
  if (backwards ? std::abs(above.right - line.right) > kSameEdge
                : body.align(above) != Align::Left ||
                      (body.align(line) != Align::Left && !share_left_edge(above, line)))
    return true;

  // Nor does the note at the foot of a page run on into the text of the next.
  if (std::abs(line.size - above.size) > 0.15f * body.size) return true;
  const bool ends = ends_a_clause(above);
  if (above.page != line.page) return (ends && !starts_low(line)) || starts_with_marker(line);

  // Larger type is set with more room between its lines: a title's second line is still the title.
  const float scale = std::fmax(1.0f, std::fmin(above.size, line.size) / body.size);
  if (above.y - line.y > 1.5f * body.pitch * scale) return true;
  const bool is_short =
      backwards ? above.left > body.width.low + 3 * body.size : above.right < body.width.high - 3 * body.size;
  if (ends && is_short) return true;
  // A sentence that ends at the margin, and a capital further in on the next line: the first line of a new
  // paragraph, as a justified text indents it.
  if (ends && !backwards && !starts_low(line) && line.left > above.left + kSameEdge) return true;
  return (ends || is_short) && (starts_with_marker(line) || (above.bold() && !line.bold()));
}

std::string_view last_word(std::string_view text) {
  const size_t blank = text.find_last_of(" \t\n");
  return blank == std::string_view::npos ? text : text.substr(blank + 1);
}

std::string first_word(const Line& line) {
  const std::string all = line.text();
  const std::string_view text = text::trim_start(all);
  return std::string(text.substr(0, std::min(text.find_first_of(" \t"), text.size())));
}

bool is_capitals(std::string_view word) {
  return text::count_chars(word) >= 2 && text::all_chars(word, text::is_upper);
}

// The hyphen at the end of the text, or nothing: a word processor may write a soft hyphen where it broke a
// word, or the hyphen of Unicode.
std::string_view hyphen_ending(std::string_view text) {
  for (const std::string_view hyphen : {"-", "\u00AD", "\u2010"}) {
    if (text.ends_with(hyphen)) return hyphen;
  }
  return {};
}

// "agree-" and "ment", or "AGREE-" and "MENT".
bool is_broken_word(std::string_view text, const Line& line) {
  const std::string_view hyphen = hyphen_ending(text);
  if (hyphen.empty()) return false;
  const std::string_view before = text.substr(0, text.size() - hyphen.size());
  if (!text::ends_with(before, text::is_letter)) return false;
  if (starts_low(line)) return true;
  static const Regex kLetters(R"(\p{L}+$)");
  const auto letters = kLetters.find(before);
  return letters && is_capitals(letters->text) && is_capitals(first_word(line));
}

// A web address at a line's end that has not ended yet, as after a slash or a hyphen. A full stop may end
// the sentence as well, so it is left alone.
bool is_broken_address(std::string_view text, const Line& line) {
  static const Regex kUnfinished(R"((?i)^(\p{L}[\p{L}\d+.-]*://|www\.)\S*[/\-_?=&#%~+]$)");
  return kUnfinished.is_match(last_word(text)) && !first_word(line).empty();
}

// "IEEE-" and "754", or "2008-" and "02": the hyphen is part of what goes on.
bool is_broken_number(std::string_view text, const Line& line) {
  return text.ends_with('-') && text::ends_with(text.substr(0, text.size() - 1), text::is_alnum) &&
         text::starts_with(first_word(line), text::is_ascii_digit);
}

void join(BlockText& text, const Line& above, const Line& line, const Body& body) {
  if (is_broken_address(text.text(), line) || is_broken_number(text.text(), line)) return;
  if (is_broken_word(text.text(), line)) return text.drop_hyphen(hyphen_ending(text.text()).size());
  if (text::ends_with(text.text(), text::is_space)) return;
  const bool wrapped = above.right >= body.width.low + 0.7f * body.width.length();
  text.separate(!wrapped && share_left_edge(above, line) ? '\n' : ' ');
}

BlockText text_of(Lines lines, const Body& body) {
  BlockText text;
  for (const Line* above = nullptr; const Line& line : lines) {
    if (above) join(text, *above, line, body);
    for (const Piece* before = nullptr; const Piece& piece : line.pieces) {
      if (before && text.lacks_separator(line, *before, piece)) {
        text.separate(is_tab(piece.x0 - before->x1, line) ? '\t' : ' ', piece);
      }
      text.add(line, piece, piece.text == " " && is_tab(piece.x1 - piece.x0, line) ? "\t" : piece.text);
      before = &piece;
    }
    above = &line;
  }
  return text;
}

// The lines of a code listing, each as it stands: its letters are all of one width, so blanks put each word
// where it stood.
BlockText listing_of(Lines lines) {
  std::vector<float> widths;
  for (const Line& line : lines) {
    for (const Piece& piece : line.pieces) {
      if (!piece.blank) widths.push_back((piece.x1 - piece.x0) / float(text::count_chars(piece.text)));
    }
  }
  const float letter = median(std::move(widths));
  const float left = std::ranges::min(lists::map(lines, &Line::left), Ascending());
  BlockText text;
  for (const Line& line : lines) {
    if (!text.text().empty()) text.separate('\n');
    size_t column = 0;
    for (const Piece& piece : line.pieces) {
      if (piece.blank && column == 0) continue;
      const long wanted = std::lround((piece.x0 - left) / letter);
      for (; long(column) < wanted; ++column) text.separate(' ', piece);
      text.add(line, piece, piece.text);
      column += text::count_chars(piece.text);
    }
  }
  return text;
}

bool is_mostly_bold(std::string_view text, Lines lines) {
  size_t bold = 0;
  for (const Line& line : lines) {
    for (const Piece& piece : line.pieces) {
      if (piece.item->bold) bold += text::count_chars(text::trim(piece.text));
    }
  }
  return text::count_chars(text, std::not_fn(text::is_space)) * 9 <= bold * 10;
}

std::optional<uint8_t> heading_level(std::string_view text, Lines lines, const Body& body) {
  // Type set smaller than the body's, bold or not, is a note or a label, never a heading.
  if (body.align(lines.front()) != Align::Left || body.smaller_size(lines)) return std::nullopt;
  const size_t length = text::count_chars(text);
  if (lines.front().size >= 1.25f * body.size && length <= kMaxTitleChars) return 1;
  if (length <= kMaxHeadingChars && !text.ends_with(',') && is_mostly_bold(text, lines)) return 2;
  return std::nullopt;
}

std::optional<exports::Indent> indent_of(Lines lines, const Body& body) {
  if (const Align align = body.align(lines.front()); align != Align::Left) return {{.align = align}};
  // Written from right to left and ending at the right edge, it is set flush right, and its left edge is only
  // where its words ran out.
  if (is_right_to_left(lines.front()) && std::abs(lines.front().right - body.width.high) <= kSameEdge)
    return {{.align = Align::Right}};
  const Lines later = lines.size() > 1 ? lines.subspan(1) : lines;
  const float edge = std::ranges::min(lists::map(later, &Line::left), Ascending());
  const float left = edge - body.width.low;
  const float first = lines.front().left - edge;
  if (left > kSameEdge || std::abs(first) > kSameEdge) return {{std::fmax(left, 0.0f), first}};
  return std::nullopt;
}

}

Lines first_paragraph(Lines lines, const Body& body) {
  size_t count = 1;
  while (count < lines.size() && !breaks(lines[count - 1], lines[count], body)) ++count;
  return lines.first(count);
}

namespace {

// Where the paragraph's lines go on to the next page of the PDF, once their characters have their places.
std::vector<exports::PageStart> page_starts_of(Lines lines, const Spots& spots) {
  std::vector<exports::PageStart> starts;
  for (size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].page == lines[i - 1].page) continue;
    for (const Piece& piece : lines[i].pieces) {
      const auto spot = spots.find({lines[i].page, piece.index});
      if (piece.blank || spot == spots.end()) continue;
      starts.push_back({spot->second.offsets.front(), lines[i].page});
      break;
    }
  }
  return starts;
}

// Of the pitch of a paragraph's lines: a paragraph no further than this below the one before it stood as
// close to it as its own lines stand to each other.
constexpr float kCloseAsLines = 1.15f;

bool stands_close(const Line* above, const Line& first, const Body& body) {
  if (!above || above->page != first.page) return false;
  const float pitch = body.pitch * std::fmin(first.size, above->size) / body.size;
  return above->y - first.y <= kCloseAsLines * pitch;
}

}

void add_paragraph(Rebuilt& rebuilt, const Body& body, Lines lines, const Line* above) {
  if (body.is_listing(lines.front())) {
    BlockText text = listing_of(lines);
    if (text::is_blank(text.text())) return;
    exports::Runs runs = std::move(text).finish({rebuilt.blocks.size()}, rebuilt.placed);
    for (exports::TextRun& run : runs) run.code = true;
    const float left = std::ranges::min(lists::map(lines, &Line::left), Ascending()) - body.width.low;
    rebuilt.blocks.emplace_back(exports::Paragraph{
        .runs = std::move(runs),
        .indent = left > kSameEdge ? std::optional(exports::Indent{left, 0}) : std::nullopt,
        .size = body.smaller_size(lines),
        .close = stands_close(above, lines.front(), body)});
    return;
  }
  BlockText text = text_of(lines, body);
  if (text::is_blank(text.text())) return;
  const auto level = heading_level(text::trim(text.text()), lines, body);
  exports::Runs runs = std::move(text).finish({rebuilt.blocks.size()}, rebuilt.placed);
  if (level) {
    rebuilt.blocks.emplace_back(exports::Heading{*level, std::move(runs)});
  } else {
    rebuilt.blocks.emplace_back(exports::Paragraph{.runs = std::move(runs),
                                                   .indent = indent_of(lines, body),
                                                   .page_starts = page_starts_of(lines, rebuilt.placed),
                                                   .size = body.smaller_size(lines),
                                                   .close = stands_close(above, lines.front(), body),
                                                   .font = body.other_face(lines)});
  }
}

}
