// Paragraphs and headings, from the lines that are in no table.
#pragma once

#include "redline/rebuild/body.h"
#include "redline/rebuild/rebuilt.h"

namespace quelmor::redline::rebuild {

// Those of the lines that belong with the first.
Lines first_paragraph(Lines lines, const Body& body);

// Adds a heading or a paragraph, and the spots of its items; nothing when the lines are blank.
// `above` is the last line of the block before it, when that was a paragraph.
void add_paragraph(Rebuilt& rebuilt, const Body& body, Lines lines, const Line* above = nullptr);

}
