/*
 * Finds out which codes a font of the document uses for which letters, by pairing the codes in a
 * page's content with the letters the PDF library reads there. Pages are looked through one at a
 * time, as a letter is asked for, and read in full only when they show it in that font. `font_for`
 * chooses a font for a word from this, and has to come before `codes`, which only looks up what
 * has been learnt. The measuring methods give widths in a style's font.
 */
#include "redline/inplace/fonts.h"

#include <unordered_map>

#include "base/text.h"
#include "redline/inplace/inplace.h"

namespace quelmor::redline::inplace {
namespace {

// Plain, bold, italic, and both.
using Family = std::array<const char*, 4>;
// The index is 1 for bold plus 2 for italic, so the order matters.
constexpr Family kTimes{"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"};
constexpr Family kSans{"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"};
constexpr Family kCourier{"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"};

// The standard fonts' encoding beyond Latin-1.
constexpr std::array<std::pair<char32_t, char>, 9> kWinAnsiExtras{{{U'‘', '\x91'},
                                                                   {U'’', '\x92'},
                                                                   {U'“', '\x93'},
                                                                   {U'”', '\x94'},
                                                                   {U'–', '\x96'},
                                                                   {U'—', '\x97'},
                                                                   {U'…', '\x85'},
                                                                   {U'€', '\x80'},
                                                                   {U'•', '\x95'}}};

std::optional<char> win_ansi(char32_t c) {
  // In these two ranges the code equals the character's number.
  if ((c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c < 0x100)) return static_cast<char>(c);
  for (const auto& [letter, code] : kWinAnsiExtras) {
    if (letter == c) return code;
  }
  return std::nullopt;
}

std::string face_of(std::string_view base_name) {
  // Drops a subset's tag: "ABCDEF+Arial" gives "Arial". Without a plus sign, `rfind` gives npos,
  // which wraps to 0 when 1 is added, and the whole name stays.
  return std::string(base_name.substr(base_name.rfind('+') + 1));
}

const char* standard_font_like(std::string_view base_name) {
  const std::string name = text::lower(face_of(base_name));
  const auto has = [&](auto... parts) { return (text::contains(name, parts) || ...); };
  // "Arial-BoldItalic" gives 1 + 2 = 3, and so Helvetica-BoldOblique.
  const size_t face = has("bold", "black", "heavy", "demi") + 2 * has("italic", "oblique");
  if (has("times")) return kTimes[face];
  if (has("arial", "helvetica", "liberationsans", "arimo")) return kSans[face];
  if (has("courier")) return kCourier[face];
  return nullptr;
}

// How many bytes a code of the font takes; 0 when that depends on a character map that is not read.
size_t code_width(const pdf::FontEntry& font) {
  if (font.subtype != "/Type0") return 1;
  // The two identity maps have codes of two bytes. From a font with another map `collect` learns
  // no codes.
  return font.encoding == "/Identity-H" || font.encoding == "/Identity-V" ? 2 : 0;
}

using Drawn = std::vector<std::vector<const pdfium::DrawnChar*>>;

// Each code with the letter that it draws, when that is certain. The reader may leave out spaces that the
// codes draw, as it does where a line is spread by the width of its spaces, or the second of two; then
// the one code that fills every such gap is the space's.
std::vector<std::pair<std::string, char32_t>> matched(const std::vector<std::string>& units, Drawn drawn) {
  if (units.size() != drawn.size()) {
    // The spaces that were read go too, so that the space's code is missing everywhere and its
    // count can fill the gap exactly.
    std::erase_if(drawn, [](const auto& group) { return text::is_space(group.front()->value); });
    std::map<std::string, size_t> counts;
    for (const std::string& unit : units) ++counts[unit];
    std::vector<std::string> spaces;
    for (const auto& [unit, count] : counts) {
      // With the codes 01 03 02 03 04 and the letters a, b, c, only 03 occurs twice, and 2 + 3 =
      // 5. Without it the counts are equal, so the call below does not come back to this branch.
      if (count + drawn.size() == units.size()) spaces.push_back(unit);
    }
    std::vector<std::pair<std::string, char32_t>> found;
    for (const std::string& space : spaces) {
      std::vector<std::string> letters = units;
      std::erase(letters, space);
      auto pairs = matched(letters, drawn);
      if (pairs.empty()) continue;
      if (!found.empty()) return {};  // either could be the space
      found = std::move(pairs);
      found.emplace_back(space, U' ');
    }
    return found;
  }
  std::map<std::string, char32_t> seen;
  std::vector<std::pair<std::string, char32_t>> pairs;
  for (size_t i = 0; i < drawn.size(); ++i) {
    const char32_t value = drawn[i].front()->value;
    // A ligature's code stands for several letters and cannot write one of them alone; control
    // characters are no letters.
    if (drawn[i].size() != 1 || value < 0x20) continue;
    // One code with two different letters means that the pairing has slipped, so none of it is
    // used.
    if (const auto [at, added] = seen.try_emplace(units[i], value); !added && at->second != value) return {};
    pairs.emplace_back(units[i], value);
  }
  return pairs;
}

}

void Fonts::collect(const PageReading& page) {
  // Marked before it is read, so a second call for the page does nothing.
  if (!pages_read_.insert(page.index).second) return;
  std::unordered_map<uintptr_t, std::vector<const pdfium::DrawnChar*>> letters;
  for (const pdfium::DrawnChar& drawn : page.characters) letters[drawn.object.key()].push_back(&drawn);

  for (const auto& [object, shown_at] : page.shown_of) {
    const Shown& shown = page.content->shown[shown_at];
    const pdfium::FontId font = page.objects[object].font();
    Known& known = known_[font];
    if (!known.entry) known.entry = file_.font(page.index, shown.state.font);
    const size_t width = known.entry ? code_width(*known.entry) : 0;
    // Codes that cannot be cut into equal units would be paired with the wrong letters.
    if (width == 0 || shown.codes.size() % width != 0) continue;

    // A code draws one letter, or the letters of a ligature at one place.
    std::vector<std::vector<const pdfium::DrawnChar*>> drawn;
    for (const pdfium::DrawnChar* c : letters[page.objects[object].key()]) {
      if (drawn.empty() || drawn.back().back()->x != c->x || drawn.back().back()->y != c->y)
        drawn.emplace_back();
      drawn.back().push_back(c);
    }
    std::vector<std::string> units;
    for (size_t at = 0; at < shown.codes.size(); at += width) units.push_back(shown.codes.substr(at, width));
    // The first code found for a letter stays, whatever later pages show.
    for (const auto& [unit, value] : matched(units, drawn)) known.codes.try_emplace(value, unit);
  }
}

bool Fonts::look_through_another_page() {
  if (pages_looked_through_ == document_.page_count()) return false;
  // Counted before the page is opened, so each page is tried once.
  const size_t index = pages_looked_through_++;
  try {
    // The letters' objects last as long as their page.
    const pdfium::PdfPage page(document_, index);
    for (const pdfium::DrawnChar& drawn : page.characters()) {
      std::vector<size_t>& pages = shown_on_[drawn.object.font()][drawn.value];
      // Pages come in rising order, so a look at the last entry is enough to keep a page from
      // being listed twice.
      if (pages.empty() || pages.back() != index) pages.push_back(index);
    }
  } catch (const pdfium::Failure&) {
    pages_looked_through_ = document_.page_count();  // a broken page elsewhere need not stop the edit
    return false;
  }
  return true;
}

// Tries the pages already known to show the letter in this font, then looks for more. A page may
// show it and still teach no code, when its codes cannot be paired, so the search goes on until a
// code is found or the pages run out.
bool Fonts::learn(pdfium::FontId font, char32_t letter) {
  for (size_t next = 0;;) {
    if (known_[font].codes.contains(letter)) return true;
    const std::vector<size_t>& pages = shown_on_[font][letter];
    if (next < pages.size()) {
      const size_t page = pages[next++];
      if (!pages_read_.contains(page)) collect(PageReading(document_, file_, page));
    } else if (!look_through_another_page()) {
      return false;
    }
  }
}

// Asks whether a code is known for each letter, not whether the font has a glyph. It may read more
// pages to find out.
bool Fonts::shows(pdfium::FontId font, std::string_view text) {
  return text::all_chars(text, [&](char32_t c) { return learn(font, c); });
}

const std::string& Fonts::face(pdfium::FontId font) {
  std::string& face = known_[font].face;
  if (face.empty()) face = face_of(document_.base_name(font));
  return face;
}

std::optional<pdfium::FontId> Fonts::same_face(pdfium::FontId font, std::string_view text) {
  // The same face may first turn up on the last page, so the whole document is looked through
  // before the fonts are compared.
  while (look_through_another_page()) {
  }
  // A copy, because `face` returns a reference into `known_`, to which the calls below may add.
  const std::string wanted = face(font);
  std::vector<pdfium::FontId> others;
  for (const auto& [other, letters] : shown_on_) {
    if (other != font && face(other) == wanted) others.push_back(other);
  }
  for (const pdfium::FontId other : others) {
    if (shows(other, text)) return other;
  }
  return std::nullopt;
}

// Prefers the font itself, then another of the same face, then a standard font; failing these, it
// throws the letters that have no code.
pdfium::FontId Fonts::font_for(std::string_view word, pdfium::FontId font) {
  if (shows(font, word)) return font;
  if (const auto other = same_face(font, word)) return *other;
  // A reader draws a font that the file does not hold with a standard font anyway; a font of the file's
  // own is never silently replaced by another face.
  const Known& known = known_[font];
  const bool own = known.entry && known.entry->embedded;
  const char* like = own ? nullptr : standard_font_like(document_.base_name(font));
  if (like && text::all_chars(word, [](char32_t c) { return win_ansi(c).has_value(); })) {
    const pdfium::FontId standard = document_.standard_font(like);
    // Remembered, so that `codes` writes this font in the standard encoding and not from learnt
    // codes.
    standard_.try_emplace(standard, like);
    return standard;
  }
  const auto& codes = known_[font].codes;
  std::string missing;
  for (const text::Char c : text::Chars(word)) {
    if (!codes.contains(c.value) && !text::contains(missing, word.substr(c.start, c.end - c.start)))
      text::append(missing, c.value);
  }
  throw Refusal{Reason::NoFont, missing};
}

// The font has to be the one that `font_for` returned for this word. With another, a learnt code
// may be missing and `at` throws, or a standard one is empty when it is read.
std::string Fonts::codes(std::string_view word, pdfium::FontId font) const {
  std::string codes;
  const bool is_standard = standard_.contains(font);
  for (const text::Char c : text::Chars(word)) {
    if (is_standard) {
      codes += *win_ansi(c.value);
    } else {
      codes += known_.at(font).codes.at(c.value);
    }
  }
  return codes;
}

// Null for a font not met so far, and for one whose entry was not found.
const pdf::FontEntry* Fonts::entry(pdfium::FontId font) const {
  const auto found = known_.find(font);
  return found != known_.end() && found->second.entry ? &*found->second.entry : nullptr;
}

// Null unless `font_for` has brought the font in as a standard one.
const std::string* Fonts::standard(pdfium::FontId font) const {
  const auto found = standard_.find(font);
  return found != standard_.end() ? &found->second : nullptr;
}

float Fonts::measure(std::string_view text, const Style& style) const {
  // The right edge of what is drawn, so a space at the end adds no width here.
  const float drawn = pdfium::NewText(document_, style.font, style.size, text).bounds().right;
  // Spacing counts once for each character, the last included: three letters at 0.5 add 1.5. With
  // 10.5 drawn and a horizontal scale of 80, that makes 12 * 0.8 = 9.6.
  const float spacing = style.char_space * text::count_chars(text);
  return (drawn + spacing) * style.horizontal / 100 * style.scale_x;
}

float Fonts::advance(std::string_view text, const Style& style) const {
  // The first letter, which the font has, is as wide at the end as it is alone.
  const std::string_view letter = text.substr(0, text::char_at(text, 0).end);
  // For "to " this is the width of "to t" less that of "t", which brings in the space at the end.
  return measure(text::concat(text, letter), style) - measure(letter, style);
}

float Fonts::space_width(const Style& style) {
  const float em = style.size * style.scale_x;
  // The space is measured between two letters because alone it draws nothing: 15 for "n n" less 12
  // for "nn" gives 3. The difference also holds one character spacing.
  const float measured = shows(style.font, "n n") ? measure("n n", style) - measure("nn", style) : 0;
  // A quarter of the size stands in when the font has no known code for "n" or the space, or the
  // result is not between 0 and the size.
  return measured > 0 && measured < em ? measured : em / 4;
}

}
