// The lines of a Word header or footer.
#pragma once

#include "export/docx/media.h"

namespace quelmor::exports::docx {

// `width` is that of the text, in twips; the relationships are those of the header or footer part.
std::string running_paragraph(const Running& line, int width, Media& media,
                              office::Relationships& relationships);

}
