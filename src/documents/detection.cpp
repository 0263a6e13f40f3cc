/*
 * Judges a document in two rounds: the first asks the detector about each text, the second turns
 * those guesses into spans using evidence drawn from all the texts together. Texts, guesses and
 * spans share one index, so spans[i] belongs to pieces[i]. For a stored document the evidence
 * comes from its passages and its stored weak values.
 */
#include "documents/detection.h"

#include <mutex>

#include "base/lists.h"
#include "base/side_by_side.h"
#include "db/chunk.h"
#include "db/document.h"
#include "dict/share.h"
#include "lexicon/keys.h"

namespace quelmor::documents {
namespace {

dict::DetectContext context_of(std::span<const std::string> texts, std::span<const std::string> weak_values) {
  dict::DetectContext context{.weak = {weak_values.begin(), weak_values.end()}};
  for (const std::string& text : texts) {
    context.defined.merge(dict::filters::defined_terms(lexicon::CleanedText(text).text()));
  }
  return context;
}

}

Detected detect_weighed(std::vector<Piece> pieces, sidecar::Detector& detector, const Policy& policy,
                        Sensitivity sensitivity, const ReadSoFar& read_so_far) {
  const auto texts = lists::map(pieces, &Piece::text);
  std::vector<std::vector<Span>> guesses(texts.size());
  std::mutex reading;
  size_t read = 0;
  side_by_side(texts.size(), sidecar::kTextsAtOnce, [&](size_t i) {
    guesses[i] = dict::model_guesses(detector, texts[i], sensitivity, policy);
    if (!read_so_far) return;
    // Held over both the count and the callback, so the reported numbers rise one by one to the
    // total, whichever text finishes first.
    const std::scoped_lock lock(reading);
    read_so_far(++read, texts.size());
  });

  // Weak values need the guesses of all texts, so this waits for the first round, and it must
  // precede the second, which moves the guesses away.
  Detected detected{.pieces = std::move(pieces),
                    .weak_values = dict::share::weak_values(texts, guesses),
                    .never_replace = policy.never_replace};
  const dict::DetectContext context = context_of(texts, detected.weak_values);
  detected.spans.resize(texts.size());
  side_by_side(texts.size(), sidecar::kTextsAtOnce, [&](size_t i) {
    detected.spans[i] = dict::detect_given(texts[i], policy, std::move(guesses[i]), context);
  });
  return detected;
}

dict::DetectContext stored_context(db::Connection& conn, db::Id workspace_id, db::Id document_id) {
  const auto passages = db::chunk::list_for_document(conn, workspace_id, document_id);
  return context_of(lists::map(passages, &Chunk::text_real),
                    db::document::weak_values(conn, workspace_id, document_id));
}

}
