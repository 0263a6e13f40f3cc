/*
 * Copies a page's content operator by operator, leaving out the text of the edited lines and
 * drawing their new words. `write` first gathers from the slots which operators lose their text
 * and after which one each line is drawn, then makes one pass over the operators. Kept text that
 * relied on removed text to push it along gets its start set again. The boxes and the places of
 * the new text objects are noted on the way, for `verify`.
 */
#include "redline/inplace/write.h"

#include <charconv>
#include <cmath>
#include <set>

#include "base/bytes.h"
#include "base/text.h"
#include "redline/inplace/inplace.h"

namespace quelmor::redline::inplace {
namespace {

// As a PDF writes numbers: never with an exponent.
std::string number(double value) {
  if (!std::isfinite(value)) throw Reason::Mismatch;
  std::array<char, 64> buffer;
  const auto [end, error] = std::to_chars(buffer.begin(), buffer.end(), value, std::chars_format::fixed, 6);
  if (error != std::errc()) throw Reason::Library;
  // The point in the fixed form stops the loop, so 100.000000 becomes 100 and 12.500000 becomes
  // 12.5.
  std::string written(buffer.begin(), end);
  while (written.back() == '0') written.pop_back();
  if (written.back() == '.') written.pop_back();
  return written == "-0" ? "0" : written;
}

std::string matrix(const Affine& m) {
  return text::concat(number(m.a), ' ', number(m.b), ' ', number(m.c), ' ', number(m.d), ' ', number(m.e),
                      ' ', number(m.f));
}

// Operators that set where the next text starts without measuring what came before.
bool places_text(std::string_view name) {
  // `Td`, `TD` and `T*` count from the start of the line, which showing text does not move; `BT`
  // and `Tm` set the matrix outright.
  return name == "BT" || name == "Tm" || name == "Td" || name == "TD" || name == "T*";
}

// Serves for one call of `write`, which moves the result out. The page's content must be there
// beforehand, since the constructor takes a reference to it.
class PageWriter {
 public:
  PageWriter(pdf::PdfObjects& file, pdfium::PdfDocument& document, const PageReading& page,
             const Fonts& fonts)
      : file_(file), document_(document), page_(page), fonts_(fonts), content_(*page.content) {}

  Rewritten write(std::span<const SetLine> lines) {
    // By the operator after which they are drawn: that of the line's first old object.
    std::map<size_t, std::vector<std::pair<const SetLine*, const Shown*>>> drawn_after;
    for (const SetLine& line : lines) {
      Box& box = rewritten_.boxes.emplace_back();
      const Shown* first = nullptr;
      for (const size_t object : line.slot.objects) {
        const Shown& shown = page_.shown(object);
        if (shown.clips) throw Reason::Mismatch;  // its text object's clip would change
        // The index comes from the address, which works because `page_.shown` returns a reference
        // into this same vector.
        removed_.insert(static_cast<size_t>(&shown - content_.shown.data()));
        if (!first || shown.operation < first->operation) first = &shown;
        box.take(page_.objects[object].bounds());
      }
      drawn_after[first->drawn_after].emplace_back(&line, first);
      // An index, not a pointer: `boxes` grows with each line and may move.
      boxes_of_[&line] = rewritten_.boxes.size() - 1;
    }

    std::map<size_t, size_t> shown_of_operation;
    for (size_t i = 0; i < content_.shown.size(); ++i) shown_of_operation[content_.shown[i].operation] = i;
    std::map<size_t, size_t> object_of_shown;
    for (const auto& [object, shown] : page_.shown_of) object_of_shown[shown] = object;

    size_t copied = 0;
    bool dirty = false;  // the text matrix is no longer what the next operator expects
    for (size_t i = 0; i < content_.operations.size(); ++i) {
      const pdf::Operation& op = content_.operations[i];
      // Operators must come in order, without overlap and inside the text, as the bytes between
      // them are copied as they stand.
      if (op.begin < copied || op.end < op.begin || op.end > content_.text.size()) throw Reason::Mismatch;
      out_.append(content_.text, copied, op.begin - copied);
      copied = op.end;
      const auto shown_at = shown_of_operation.find(i);
      if (shown_at == shown_of_operation.end()) {
        out_.append(content_.text, op.begin, op.end - op.begin);
        if (places_text(op.name)) dirty = false;
      } else if (removed_.contains(shown_at->second)) {
        out_ += without_its_text(op);
        // The removed text no longer moves the text position on, so what follows it on the line
        // would slide back.
        dirty = true;
      } else {
        const Shown& shown = content_.shown[shown_at->second];
        // These two count from the start of the line, so they need no new place.
        const bool moves_to_next_line = op.name == "'" || op.name == "\"";
        if (dirty && shown.draws && !moves_to_next_line)
          out_ += placed_again(shown, object_of_shown.at(shown_at->second));
        out_.append(content_.text, op.begin, op.end - op.begin);
        // Kept and new text objects are counted together in drawing order, so `drawn_` is the
        // place of the next one on the page.
        if (shown.draws) ++drawn_;
        if (shown.draws || moves_to_next_line) dirty = false;
      }
      if (const auto lines_here = drawn_after.find(i); lines_here != drawn_after.end()) {
        for (const auto& [line, first_old] : lines_here->second) draw(*line, *first_old);
      }
    }
    out_.append(content_.text, copied);
    file_.set_content(page_.index, out_);
    return std::move(rewritten_);
  }

 private:
  // What the operator does besides showing its text.
  static std::string without_its_text(const pdf::Operation& op) {
    const auto operand = [&](size_t i) {
      return i < op.operands.size() ? number(op.operands[i].number) : std::string("0");
    };
    // Both operators also go to the next line, and the second leaves its spacings set for later
    // text, so that much is kept.
    if (op.name == "'") return " T*";
    if (op.name == "\"") return text::concat(' ', operand(0), " Tw ", operand(1), " Tc T*");
    return "";
  }

  // A kept text object where it was, after what showed before it on its line was taken out.
  std::string placed_again(const Shown& shown, size_t object) const {
    // The line matrix is set as it was and the distance covered by a `TJ` number, because later
    // `Td` and `T*` count from that matrix. The operator applies its own `lead` again, so it is
    // taken off first: with 0.012 a thousandth, an origin 60 along and a lead of -500, the start
    // is 60 - 6 = 54 and the number -54 / 0.012 = -4500.
    const pdfium::Matrix m = page_.objects[object].matrix();
    const auto inverse = shown.line.then(shown.ctm).inverse();
    if (!inverse || shown.per_thousandth() == 0) throw Reason::Mismatch;
    const double along = inverse->apply(m.e, m.f).first + shown.lead * shown.per_thousandth();
    return text::concat('\n', matrix(shown.line), " Tm [", number(-along / shown.per_thousandth()), "] TJ\n");
  }

  // Outside any text object, so that no text matrix needs to be restored after it.
  void draw(const SetLine& line, const Shown& first_old) {
    const Affine& ctm = first_old.ctm_after;
    const auto to_page = ctm.inverse();
    if (!to_page) throw Reason::Mismatch;
    // The inverse cancels the matrix in force, so the words can be set in the page's own
    // coordinates; `q` and `Q` keep the changes from what follows.
    std::string drawn = text::concat("\nq ", ctm.is_identity() ? "" : matrix(*to_page) + " cm ", "BT");
    TextState now = first_old.state_after;
    std::string font_now;
    // No style has this size, so the first part sets its font with `Tf`.
    double size_now = -1;
    // A raise goes into the baseline and each word has its own `x`, so neither setting may add to
    // them.
    if (now.rise != 0) drawn += " 0 Ts";
    if (now.word_space != 0) drawn += " 0 Tw";
    Box& box = rewritten_.boxes[boxes_of_.at(&line)];
    for (const SetWord& set : line.words) {
      float x = set.x;
      for (const WordPart& part : set.word.parts) {
        const Style& style = part.style;
        const std::string font = font_name(style.font);
        if (font != font_now || style.size != size_now)
          drawn += text::concat(' ', font, ' ', number(style.size), " Tf");
        font_now = font;
        size_now = style.size;
        if (style.char_space != now.char_space) drawn += text::concat(' ', number(style.char_space), " Tc");
        if (style.horizontal != now.scale) drawn += text::concat(' ', number(style.horizontal), " Tz");
        if (style.mode != now.mode) drawn += text::concat(' ', style.mode, " Tr");
        if (style.fill_operators != now.fill) drawn += ' ' + colour(style.fill_operators, style, "0 g");
        if (style.stroke_operators != now.stroke) drawn += ' ' + colour(style.stroke_operators, style, "0 G");
        now.char_space = style.char_space;
        now.scale = style.horizontal;
        now.mode = style.mode;
        now.fill = style.fill_operators;
        now.stroke = style.stroke_operators;

        const float baseline = line.slot.baseline + style.raise;
        const Affine placed{style.scale_x, 0, 0, style.scale_y, x, baseline};
        drawn += text::concat(' ', matrix(placed), " Tm <",
                              to_hex(bytes_of(fonts_.codes(part.text, style.font))), "> Tj");
        rewritten_.words.emplace_back(drawn_++, part.text);
        pdfium::NewText measured(document_, style.font, style.size, part.text);
        measured.transform({style.scale_x, 0, 0, style.scale_y, x, baseline});
        box.take(measured.bounds());
        // The advance counts as well as the ink: from x = 100, a part 30 wide makes the box reach
        // at least from 100 to 130.
        box.across.take(x, x + part.width);
        x += part.width;
      }
    }
    out_ += drawn + " ET Q\n";
  }

  std::string font_name(pdfium::FontId font) {
    if (const std::string* standard = fonts_.standard(font))
      return file_.use_standard_font(page_.index, *standard);
    const pdf::FontEntry* entry = fonts_.entry(font);
    if (!entry) throw Reason::Library;
    return file_.use_font(page_.index, *entry);
  }

  // A colour that names its space can be set only on the page whose resources hold that name.
  std::string colour(const std::string& operators, const Style& style, std::string_view otherwise) const {
    if (operators.empty()) return std::string(otherwise);
    // A colour such as `1 0 0 rg` names nothing and can be set on another page too.
    if (style.page != page_.index && text::contains(operators, "/")) throw Reason::Mismatch;
    return operators;
  }

  pdf::PdfObjects& file_;
  pdfium::PdfDocument& document_;
  const PageReading& page_;
  const Fonts& fonts_;
  const PageContent& content_;
  std::set<size_t> removed_;
  std::map<const SetLine*, size_t> boxes_of_;
  std::string out_;
  size_t drawn_ = 0;
  Rewritten rewritten_;
};

}

Rewritten rewrite(pdf::PdfObjects& file, pdfium::PdfDocument& document, const PageReading& page,
                  const Fonts& fonts, std::span<const SetLine> lines) {
  if (!page.content) throw Reason::Mismatch;
  return PageWriter(file, document, page, fonts).write(lines);
}

}
