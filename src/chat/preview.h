// What would leave the computer, for the user to review. Nothing here reaches a provider or the audit log.
#pragma once

#include "chat/material.h"

namespace quelmor::chat {

struct PreviewArgs {
  std::string conversation_id;
  std::string text;
  std::vector<std::string> document_ids;  // to draw passages from; with neither list, any document
  std::vector<std::string> whole_document_ids;

  static constexpr std::array json_defaulted{"document_ids", "whole_document_ids"};
};
BOOST_DESCRIBE_STRUCT(PreviewArgs, (), (conversation_id, text, document_ids, whole_document_ids))

struct Preview {
  std::string content_sent;  // the question
  std::vector<Replacement> replacements;
  std::vector<Excerpt> excerpts;
};
BOOST_DESCRIBE_STRUCT(Preview, (), (content_sent, replacements, excerpts))

// Finds the passages too. New terms get their entries, so a send uses the placeholders shown.
Preview preview(AppState& state, const PreviewArgs& args);

struct DetectArgs {
  std::string workspace_id;
  std::string text;
};
BOOST_DESCRIBE_STRUCT(DetectArgs, (), (workspace_id, text))

struct DetectCount {
  size_t identities = 0;  // distinct values
  std::vector<dict::tokenize::NameFound> names;
};
BOOST_DESCRIBE_STRUCT(DetectCount, (), (identities, names))

// For a question that is still being typed: offsets are into the text as given, and nothing is written.
DetectCount detect_count(AppState& state, const DetectArgs& args);

}
