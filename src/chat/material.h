// A question and its passages on their way to placeholders. A preview and a send take the same three
// steps, so what the user reviews is what leaves: gather, detect (outside the vault's lock), tokenize.
#pragma once

#include <future>

#include "app/state.h"
#include "dict/detect.h"
#include "dict/tokenize/tokenize.h"
#include "documents/passages.h"

namespace quelmor::chat {

struct ExcerptInput {
  Chunk chunk;  // its text is canonical
  std::string document_name;
  bool whole = false;  // its document is sent whole
  std::vector<Span> spans;
};

// A passage in the form in which it is sent.
struct Excerpt {
  std::string chunk_id;
  std::string document_id;
  std::string document_name;  // for the page; it is never sent
  std::optional<uint32_t> page;
  std::string text_real;
  std::string text_sent;
  bool whole = false;
  std::vector<Replacement> replacements;

  static constexpr std::array json_omit_empty{"replacements"};
};
BOOST_DESCRIBE_STRUCT(Excerpt, (),
                      (chunk_id, document_id, document_name, page, text_real, text_sent, whole, replacements))

class Material {
 public:
  Material(std::string workspace_id, std::string_view question);

  // The question as the caller gave it, into which the offsets of its replacements point.
  const std::string& given() const { return given_; }
  // Canonical and trimmed: the one text in which terms are both found and replaced.
  const std::string& question() const { return question_; }
  const std::vector<ExcerptInput>& inputs() const { return inputs_; }

  // Whole documents are added first. A passage whose text is already held is left out.
  void add(db::Connection& conn, std::vector<documents::Hit> passages, bool whole);

  // Detects the question on a thread of its own, while its passages are gathered; `detect` then waits for it.
  // `policy` is the effective one, and the same as `detect` is given.
  void start_detecting_question(AppState& state, const Policy& policy);

  // `policy` is the effective one.
  void detect(AppState& state, const Policy& policy);

  struct Tokenized {
    dict::tokenize::Tokenized question;
    std::vector<Excerpt> excerpts;
  };
  // The question's replacements point into the text as given, the passages' into their `text_real`.
  Tokenized tokenize(db::Connection& conn, const Policy& policy) const;

 private:
  std::string workspace_id_;
  std::string given_;
  std::string question_;
  size_t question_offset_ = 0;  // of the trimmed question, in the canonical one
  std::vector<Span> question_spans_;
  std::future<std::vector<Span>> question_detected_;  // while the question is detected apart
  std::vector<ExcerptInput> inputs_;
  std::map<std::string, dict::DetectContext> contexts_;  // by document
};

}
