#include "chat/material.h"

#include "base/side_by_side.h"
#include "base/text.h"
#include "documents/detection.h"
#include "lexicon/keys.h"

namespace quelmor::chat {

Material::Material(std::string workspace_id, std::string_view question)
    : workspace_id_(std::move(workspace_id)), given_(question) {
  const std::string canonical = lexicon::canonical(given_);
  const std::string_view trimmed = text::trim(canonical);
  question_ = trimmed;
  question_offset_ = trimmed.data() - canonical.data();
}

void Material::add(db::Connection& conn, std::vector<documents::Hit> passages, bool whole) {
  for (documents::Hit& passage : passages) {
    const std::string& document_id = passage.chunk.document_id;
    if (!contexts_.contains(document_id))
      contexts_[document_id] = documents::stored_context(conn, workspace_id_, document_id);
    passage.chunk.text_real = lexicon::composed(passage.chunk.text_real);
    // A file stored twice offers the same passage twice; it is sent once.
    const auto same_text = [&](const ExcerptInput& held) {
      return held.chunk.text_real == passage.chunk.text_real;
    };
    if (!whole && std::ranges::any_of(inputs_, same_text)) continue;
    inputs_.push_back({std::move(passage.chunk), std::move(passage.document_name), whole});
  }
}

void Material::start_detecting_question(AppState& state, const Policy& policy) {
  question_detected_ =
      std::async(std::launch::async, [question = question_, policy, sensitivity = state.sensitivity(),
                                      service = state.detector()]() mutable {
        return dict::detect(question, policy, service, sensitivity);
      });
}

void Material::detect(AppState& state, const Policy& policy) {
  const Sensitivity sensitivity = state.sensitivity();
  auto service = state.detector();
  const bool question_apart = question_detected_.valid();
  // The question first, unless it is detected apart, then the passages in their order.
  side_by_side(inputs_.size() + 1, sidecar::kTextsAtOnce, [&](size_t i) {
    if (i == 0) {
      if (!question_apart) question_spans_ = dict::detect(question_, policy, service, sensitivity);
      return;
    }
    ExcerptInput& input = inputs_[i - 1];
    input.spans = dict::detect_in(input.chunk.text_real, policy, service, sensitivity,
                                  contexts_.at(input.chunk.document_id));
  });
  if (question_apart) question_spans_ = question_detected_.get();
}

Material::Tokenized Material::tokenize(db::Connection& conn, const Policy& policy) const {
  const auto replace = [&](std::string_view text, std::span<const Span> spans) {
    return dict::tokenize::tokenize(conn, workspace_id_, text, spans, policy.never_replace);
  };
  return conn.transaction([&] {
    Tokenized result{replace(question_, question_spans_)};
    const lexicon::CanonicalText written(given_);
    for (Replacement& replacement : result.question.replacements) {
      replacement.start = written.written_start(question_offset_ + replacement.start);
      replacement.end = written.written_end(question_offset_ + replacement.end);
    }
    for (const auto& [chunk, document_name, whole, spans] : inputs_) {
      auto sent = replace(chunk.text_real, spans);
      result.excerpts.push_back({chunk.id, chunk.document_id, document_name, chunk.page, chunk.text_real,
                                 std::move(sent.text), whole, std::move(sent.replacements)});
    }
    return result;
  });
}

}
