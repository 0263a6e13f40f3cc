// Detection over a whole document: each passage is judged by the evidence of all of them.
#pragma once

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

// Asks the detector once for each piece, so call it outside the vault's lock.
Detected detect_weighed(std::vector<Piece> pieces, sidecar::Detector& detector, const Policy& policy,
                        Sensitivity sensitivity);

// The same evidence for a stored document, to detect in its passages with `dict::detect_in`.
dict::DetectContext stored_context(db::Connection& conn, db::Id workspace_id, db::Id document_id);

}
