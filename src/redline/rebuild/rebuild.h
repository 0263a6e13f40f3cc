// From the text layer of a PDF back to a document, and from there to a new file.
#pragma once

#include "redline/rebuild/rebuilt.h"

namespace quelmor::redline::rebuild {

// Throws "redline.no_text" when there is nothing but running heads.
Rebuilt rebuild(Pages pages);

// A new PDF with the edits made. Throws `cannot_place`, or "export.pdf".
Bytes pdf(const Rebuilt& rebuilt, const std::vector<Placed>& edits, std::string_view title);

// A Word file with the edits as tracked changes of that date. Throws "redline.edit" or "export.write".
Bytes word(const Rebuilt& rebuilt, const std::vector<Placed>& edits, std::string_view date);

}
