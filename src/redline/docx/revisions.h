// The markup of tracked changes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quelmor::redline::docx {

// A `w:t`, or a `w:delText`.
std::string text_element(std::string_view text, bool deleted);

// Numbers the revisions of one document, from above every id that it already uses.
class Revisions {
 public:
  Revisions(std::string_view document_markup, std::string_view date);

  // `run_start` is a run's start tag and properties. Text that XML cannot hold is left out.
  std::string insertion(std::string_view run_start, std::string_view text);
  std::string deletion(std::string_view run_start, std::string_view content);

 private:
  std::string tracked(std::string_view element, std::string_view run_start, std::string_view content);

  uint64_t next_id_ = 1;
  std::string_view date_;
};

}
