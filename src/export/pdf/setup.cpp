/*
 * Settles the page, the text area, the type size and the spacing from a look, with a default for
 * what is absent and limits for most of what is given. Later members are worked out from width,
 * size and leading, so those must be declared before them.
 */
#include "export/pdf/setup.h"

#include <cmath>

#include "export/pdf/drawing.h"
#include "export/pdf/text.h"

namespace quelmor::exports::pdf {
namespace {

constexpr double kMinTextSize = 1;
constexpr double kMaxTextSize = 500;
constexpr double kMaxPageSide = 14'400;
// In em.
constexpr double kParagraphSpace = 0.9;
constexpr double kLeastLeading = 0.25;
constexpr double kMostLeading = 2;
constexpr double kMostBetween = 2;  // paragraphs, beyond the leading

double text_size(std::optional<float> wanted, double fallback) {
  // A NaN or an infinity counts as not given, while 0 or a negative size becomes 1.
  if (!wanted || !std::isfinite(*wanted)) return fallback;
  return std::clamp<double>(*wanted, kMinTextSize, kMaxTextSize);
}

}

Setup::Setup(const Look& look)
    : page(look.page.value_or(kA4)),
      margins(look.margins.value_or(kDefaultMargins)),
      width(std::max(page.width - margins.left - margins.right, kMinTextWidth)),
      height(std::max(page.height - margins.top - margins.bottom, kMinTextWidth)),
      size(text_size(look.size, kDefaultTextSize)),
      leading(look.pitch && std::isfinite(*look.pitch)
                  ? std::clamp(*look.pitch / size - kLineHeight, kLeastLeading, kMostLeading)
                  : kLeading),
      paragraph_space(look.paragraph_space && std::isfinite(*look.paragraph_space)
                          ? size * leading + std::clamp<double>(*look.paragraph_space, 0, size * kMostBetween)
                          : size * kParagraphSpace),
      heading(look.heading) {
  for (const double side : std::initializer_list<double>{page.width, page.height, width, height}) {
    // The test is negated so that a NaN, which fails every comparison, throws too.
    if (!(side >= 1 && side <= kMaxPageSide)) throw pdf_error();
  }
}

double Setup::heading_size(int rank) const {
  switch (rank) {
    // A heading size of 14 gives 18.2 here and 14 for the next two ranks.
    case 1: return text_size(heading ? std::optional(*heading * 1.3f) : std::nullopt, 16);
    case 2: return text_size(heading, 14);
    case 3: return text_size(heading, 13);
    default: return size;
  }
}

double Setup::running_size(const Running& line) const {
  return text_size(line.size, size);
}

double Setup::indent(double wanted) const {
  // The upper limit leaves at least kMinTextWidth for the text, however deep the nesting.
  return std::fmin(std::fmax(wanted, 0), width - kMinTextWidth);
}

}
