// The measures that follow from a look, made fit to lay pages out with.
#pragma once

#include "export/look.h"

namespace quelmor::exports::pdf {

struct Setup {
  // Throws "export.pdf" for a page that no PDF can have.
  explicit Setup(const Look& look);

  double heading_size(int rank) const;
  double running_size(const Running& line) const;

  // An indent that leaves room for text.
  double indent(double wanted) const;

  PageSize page;
  Margins margins;
  double width;  // of the text area
  double height;
  double size;             // of the body text
  double leading;          // in em, from the baseline of a line to the top of the next
  double paragraph_space;  // from the baseline of a paragraph's last line to the top of the next one's
  std::optional<float> heading;
};

}
