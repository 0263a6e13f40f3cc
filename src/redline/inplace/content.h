// What a page's content shows as text, operator by operator, followed as the PDF library follows it: each
// operator that shows at least one non-empty string is one text object in its list of the page's objects.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/pdf_objects.h"

namespace quelmor::redline::inplace {

// [a b c d e f] as a PDF writes it: a point (x, y) goes to (a x + c y + e, b x + d y + f).
// In double precision, as readers follow the operators: a position written back must be the one they
// reach.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  // This one, then the other.
  Affine then(const Affine& other) const;
  std::pair<double, double> apply(double x, double y) const;
  std::optional<Affine> inverse() const;
  bool is_identity() const { return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0; }
};

// The parameters of the graphics state that text is drawn with.
struct TextState {
  std::string font;  // the resource's name, with its slash
  double size = 0;
  double char_space = 0;
  double word_space = 0;
  double scale = 100;  // horizontal, per cent
  double leading = 0;
  double rise = 0;
  int mode = 0;
  std::string fill;  // the operators that set the colours, as written
  std::string stroke;
};

// One operator that shows text.
struct Shown {
  size_t operation = 0;
  std::string codes;   // of its strings, one after the other
  bool draws = false;  // it has a non-empty string
  TextState state;
  Affine line;  // the text line matrix
  Affine ctm;
  std::optional<Affine> matrix;  // the text matrix, when it is known without measuring what came before
  double lead = 0;               // the numbers of a TJ before its first string, thousandths of the size
  bool in_text_object = false;
  bool clips = false;  // its text object clips with text
  // The operator after which new text can be drawn in the graphics state of this one: the end of its
  // text object, or itself outside one; with the state that holds there.
  size_t drawn_after = 0;
  Affine ctm_after;
  TextState state_after;

  // Where its first glyph is drawn, in the page's space, when the matrix is known.
  std::optional<std::pair<double, double>> origin() const;
  // What a TJ number moves, per thousandth, along the text line.
  double per_thousandth() const { return double(state.size) * state.scale / 100 / 1000; }
};

struct PageContent {
  // Throws `pdf::Failure` when the content cannot be read.
  explicit PageContent(std::string text);

  std::string text;
  std::vector<pdf::Operation> operations;
  std::vector<Shown> shown;
  std::vector<size_t> drawn;  // for each text object, in order, its entry in `shown`
};

}
