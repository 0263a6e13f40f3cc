// Detection over a whole document: each passage is judged by the evidence of all of them.
#pragma once

#include <functional>

#include "db/connection.h"
#include "dict/detect.h"
#include "documents/pieces.h"

namespace quelmor::documents {

// A document's text, ready to be stored.
struct Detected {
  std::vector<Piece> pieces;
  std::vector<std::vector<Span>> spans;  // one list for each piece
  std::vector<std::string> weak_values;
  std::vector<std::string> never_replace;  // of the policy that it was detected under
};

// How many of a document's passages the detector has read, of how many; called from the threads that ask
// it, one at a time.
using ReadSoFar = std::function<void(size_t read, size_t total)>;

// Asks the detector once for each piece, so call it outside the vault's lock.
Detected detect_weighed(std::vector<Piece> pieces, sidecar::Detector& detector, const Policy& policy,
                        Sensitivity sensitivity, const ReadSoFar& read_so_far = {});

// The same evidence for a stored document, to detect in its passages with `dict::detect_in`.
dict::DetectContext stored_context(db::Connection& conn, db::Id workspace_id, db::Id document_id);

}
