// The kinds of file that can become a document.
#pragma once

#include <array>
#include <string_view>

#include "documents/pieces.h"

namespace quelmor::documents {

inline constexpr std::array kExtensions{"pdf", "docx", "xlsx", "eml",  "txt", "md",
                                        "csv", "png",  "jpg",  "jpeg", "tif", "tiff"};

inline constexpr std::string_view kPdfMime = "application/pdf";
inline constexpr std::string_view kWordMime =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
inline constexpr std::string_view kWorkbookMime =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

// The version of the text reader, stored with each document. The first read the three kinds above poorly.
inline constexpr uint32_t kReader = 2;

struct Kind {
  std::string_view mime;
  Layout layout;
};

// By the word that the detection service reports.
constexpr Kind kind_of(std::string_view word) {
  if (word == "pdf") return {kPdfMime, {.paged = true, .reflow = true}};
  if (word == "docx") return {kWordMime, {}};
  if (word == "xlsx") return {kWorkbookMime, {}};
  if (word == "eml") return {"message/rfc822", {.reflow = true}};
  if (word == "image") return {"image/*", {.reflow = true}};
  return {"text/plain", {}};
}

}
