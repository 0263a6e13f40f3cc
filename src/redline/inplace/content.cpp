/*
 * Reads a page's content into one record for each operator that shows text, with its codes,
 * matrices and graphics state. The constructor of `PageContent` splits the text into operations
 * and hands them in order to one `Walk`, which keeps the running state. A record is added as soon
 * as its operator comes, but the state that holds after it is filled in when its text object ends.
 * `finish` has to come last: it closes what is still open and settles which records clip.
 */
#include "redline/inplace/content.h"

#include <cmath>

namespace quelmor::redline::inplace {
namespace {

using pdf::Operand;

// From this text rendering mode up, the glyphs are added to the clipping path.
constexpr int kFirstClippingMode = 4;
using pdf::Operation;

// A missing operand, or one of another kind, counts as 0, so malformed content still gives a
// value.
double number(const Operation& op, size_t i) {
  if (i >= op.operands.size() || op.operands[i].kind != Operand::Kind::Number) return 0;
  return op.operands[i].number;
}

Affine matrix_of(const Operation& op) {
  return {number(op, 0), number(op, 1), number(op, 2), number(op, 3), number(op, 4), number(op, 5)};
}

bool is_fill_colour(std::string_view name) {
  return name == "g" || name == "rg" || name == "k" || name == "sc" || name == "scn";
}
bool is_stroke_colour(std::string_view name) {
  return name == "G" || name == "RG" || name == "K" || name == "SC" || name == "SCN";
}

// What `q` saves and `Q` brings back. The text matrices are kept outside it, in `Walk`, and so are
// not restored.
struct Graphics {
  Affine ctm;
  TextState text;
};

// Follows the operators in their order.
class Walk {
 public:
  explicit Walk(PageContent& page) : page_(page) {}

  void take(size_t index) {
    const Operation& op = page_.operations[index];
    const std::string_view name = op.name;
    // The operator with its operands, as it stands in the content.
    const std::string_view written = std::string_view(page_.text).substr(op.begin, op.end - op.begin);
    TextState& text = now_.text;
    if (name == "q") {
      saved_.push_back(now_);
    } else if (name == "Q") {
      // A `Q` without its `q` is passed over.
      if (!saved_.empty()) {
        now_ = saved_.back();
        saved_.pop_back();
      }
    } else if (name == "cm") {
      // The new matrix works first, then the old one: after a shift by 10, a doubling takes x = 1
      // to 12, not 22.
      now_.ctm = matrix_of(op).then(now_.ctm);
    } else if (name == "BT") {
      line_ = matrix_ = Affine();
      known_ = true;
      in_text_ = true;
      ++text_object_;
    } else if (name == "ET") {
      in_text_ = false;
      close_text_object(index);
    } else if (name == "Tm") {
      line_ = matrix_ = matrix_of(op);
      known_ = true;
    } else if (name == "Td") {
      move(number(op, 0), number(op, 1));
    } else if (name == "TD") {
      text.leading = -number(op, 1);
      move(number(op, 0), number(op, 1));
    } else if (name == "T*") {
      move(0, -text.leading);
    } else if (name == "Tc") {
      text.char_space = number(op, 0);
    } else if (name == "Tw") {
      text.word_space = number(op, 0);
    } else if (name == "Tz") {
      text.scale = number(op, 0);
    } else if (name == "TL") {
      text.leading = number(op, 0);
    } else if (name == "Ts") {
      text.rise = number(op, 0);
    } else if (name == "Tr") {
      text.mode = static_cast<int>(number(op, 0));
    } else if (name == "Tf") {
      if (!op.operands.empty() && op.operands[0].kind == Operand::Kind::Name)
        text.font = op.operands[0].value;
      text.size = number(op, 1);
    } else if (name == "cs") {
      text.fill = written;
    } else if (name == "CS") {
      text.stroke = written;
    } else if (is_fill_colour(name)) {
      // `sc` and `scn` mean nothing without their colour space, so it is kept in front: "/Cs1 cs"
      // and then "0.5 sc" give "/Cs1 cs 0.5 sc". `g`, `rg` and `k` bring their own space and
      // replace the whole.
      text.fill = (name.size() > 1 && name[0] == 's' ? colour_space(text.fill) : "") + std::string(written);
    } else if (is_stroke_colour(name)) {
      text.stroke =
          (name.size() > 1 && name[0] == 'S' ? colour_space(text.stroke) : "") + std::string(written);
    } else if (name == "Tj") {
      show(index, op.operands.empty() ? std::vector<Operand>{} : std::vector{op.operands.back()});
    } else if (name == "'") {
      move(0, -text.leading);
      show(index, op.operands.empty() ? std::vector<Operand>{} : std::vector{op.operands.back()});
    } else if (name == "\"") {
      // This operator's operands are word space, character space and string, in that order, and
      // both spacings stay set afterwards.
      text.word_space = number(op, 0);
      text.char_space = number(op, 1);
      move(0, -text.leading);
      show(index, op.operands.size() < 3 ? std::vector<Operand>{} : std::vector{op.operands[2]});
    } else if (name == "TJ") {
      show(index, op.operands.empty() ? std::vector<Operand>{} : op.operands.back().items);
    }
  }

  void finish() {
    // A text object without its `ET` ends with the content.
    if (!page_.operations.empty()) close_text_object(page_.operations.size() - 1);
    // Text that clips is applied at the end of its text object.
    std::vector<bool> clipping(text_object_ + 1);
    // Two passes, because a clipping mode set late in a text object also counts for the records
    // before it.
    for (size_t i = 0; i < page_.shown.size(); ++i) {
      if (page_.shown[i].state.mode >= kFirstClippingMode) clipping[object_of_[i]] = true;
    }
    for (size_t i = 0; i < page_.shown.size(); ++i) page_.shown[i].clips = clipping[object_of_[i]];
  }

 private:
  // The part of a colour that names its space.
  static std::string colour_space(const std::string& colour) {
    const size_t end = colour.find(" cs");
    const size_t end_stroke = colour.find(" CS");
    const size_t cut = std::min(end == colour.npos ? colour.npos : end + 3,
                                end_stroke == colour.npos ? colour.npos : end_stroke + 3);
    return cut == colour.npos ? "" : colour.substr(0, cut) + " ";
  }

  // `open_` only moves forward, so each record is closed once, with the state at the first end
  // that comes after it.
  void close_text_object(size_t index) {
    for (; open_ < page_.shown.size(); ++open_) {
      Shown& shown = page_.shown[open_];
      shown.drawn_after = shown.in_text_object ? index : shown.operation;
      shown.ctm_after = shown.in_text_object ? now_.ctm : shown.ctm;
      shown.state_after = shown.in_text_object ? now_.text : shown.state;
    }
  }

  // Moves from the start of the line, not from the end of the text last shown. That is why the
  // position is known again.
  void move(double x, double y) {
    line_ = Affine{1, 0, 0, 1, x, y}.then(line_);
    matrix_ = line_;
    known_ = true;
  }

  void show(size_t index, const std::vector<Operand>& parts) {
    Shown shown{
        .operation = index, .state = now_.text, .line = line_, .ctm = now_.ctm, .in_text_object = in_text_};
    bool moved = false;
    for (const Operand& part : parts) {
      if (part.kind == Operand::Kind::String) {
        shown.codes += part.value;
        shown.draws = shown.draws || !part.value.empty();
      } else if (part.kind == Operand::Kind::Number) {
        // Numbers before the first non-empty string shift where the first glyph is drawn; later
        // ones do not.
        if (!shown.draws) shown.lead += part.number;
        moved = moved || part.number != 0;
      }
    }
    if (known_) shown.matrix = matrix_;
    // Taken before the push, so the size is the index that the new record is about to get.
    if (shown.draws) page_.drawn.push_back(page_.shown.size());
    page_.shown.push_back(std::move(shown));
    object_of_.push_back(text_object_);
    // Where the next one starts depends on the widths of the glyphs.
    known_ = known_ && !page_.shown.back().draws && !moved;
  }

  PageContent& page_;
  Graphics now_;
  std::vector<Graphics> saved_;
  Affine line_, matrix_;
  bool known_ = true;
  bool in_text_ = false;
  size_t text_object_ = 0;
  std::vector<size_t> object_of_;
  size_t open_ = 0;  // the first shown whose text object has not ended
};

}

Affine Affine::then(const Affine& o) const {
  return {a * o.a + b * o.c, a * o.b + b * o.d,       c * o.a + d * o.c,
          c * o.b + d * o.d, e * o.a + f * o.c + o.e, e * o.b + f * o.d + o.f};
}

std::pair<double, double> Affine::apply(double x, double y) const {
  return {a * x + c * y + e, b * x + d * y + f};
}

// There is none when the matrix flattens the plane to a line or a point, or holds numbers that are
// not finite.
std::optional<Affine> Affine::inverse() const {
  const double det = a * d - b * c;
  if (!std::isfinite(det) || std::abs(det) < 1e-12) return std::nullopt;
  return Affine{d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det};
}

std::optional<std::pair<double, double>> Shown::origin() const {
  if (!matrix) return std::nullopt;
  // TJ numbers count backwards: at size 10 and a scale of 100, a lead of -200 puts the glyph 2
  // units further along the line.
  return matrix->then(ctm).apply(-lead * per_thousandth(), state.rise);
}

// The operations hold positions in `text`, so it is stored before it is split, and has to stay
// unchanged as long as they are used.
PageContent::PageContent(std::string content) : text(std::move(content)) {
  operations = pdf::PdfObjects::operations(text);
  Walk walk(*this);
  for (size_t i = 0; i < operations.size(); ++i) walk.take(i);
  walk.finish();
}

}
