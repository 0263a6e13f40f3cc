// One run, written again as the runs and tracked changes that a paragraph's changes make of it.
#pragma once

#include <span>

#include "redline/docx/revisions.h"
#include "redline/docx/source.h"
#include "redline/docx/word_diff.h"

namespace quelmor::redline::docx {

// `pieces` are all of the run's, and `changes` all of the paragraph's, in order. Text that is inserted where
// two runs meet goes with the first. Absent when no change touches the run.
std::optional<std::string> rewrite_run(const Source& source, std::span<const Piece> pieces,
                                       std::span<const Change> changes, Revisions& revisions);

}
