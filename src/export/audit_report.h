// The audit log's PDF report for a client: a summary of the period, a table of every entry, and on every
// page a footer that says what the report holds. Typeset by the PDF writer, so every text comes out as it
// is written, in whatever script the system has fonts for.
#pragma once

#include "audit/report.h"
#include "export/blocks.h"
#include "export/look.h"

namespace quelmor::exports::audit_report {

// What the writer is given; each entry is numbered by its place in the workspace's chain.
std::vector<Block> blocks_of(const audit::exports::Report& report);
Look look_of();

// Throws "audit.export".
Bytes pdf(const audit::exports::Report& report);

}
