// What the core and the detection service say to each other: JSON over HTTP on the loopback interface,
// each request with the bearer token of the service's start.
#pragma once

#include <boost/describe.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "models/entity.h"

namespace quelmor::sidecar {

// GET /health
struct Health {
  bool ok = false;
  std::string detector;
  std::optional<std::string> embedder;  // absent: there is no search by meaning
  std::optional<uint32_t> dim;
  std::optional<std::string> runner;
  bool measuring = false;
  std::optional<std::string> names_model;  // the named-entity model; absent: names are found by rules alone

  static constexpr std::array json_defaulted{"measuring", "names_model"};
};
BOOST_DESCRIBE_STRUCT(Health, (), (ok, detector, embedder, dim, runner, measuring, names_model))

// POST /detect
struct DetectRequest {
  std::string text;
  std::string language = "en";
  Sensitivity sensitivity = Sensitivity::Standard;
  std::vector<EntityType> categories;

  static constexpr std::array json_defaulted{"language", "sensitivity"};
};
BOOST_DESCRIBE_STRUCT(DetectRequest, (), (text, language, sensitivity, categories))

struct WireSpan {
  uint64_t start = 0;  // bytes of the request's text
  uint64_t end = 0;
  std::string type;
  std::string text;
  float score = 0;
};
BOOST_DESCRIBE_STRUCT(WireSpan, (), (start, end, type, text, score))

struct DetectResponse {
  std::vector<WireSpan> spans;
};
BOOST_DESCRIBE_STRUCT(DetectResponse, (), (spans))

// POST /extract
struct ExtractRequest {
  std::string filename;
  std::string content_base64;
};
BOOST_DESCRIBE_STRUCT(ExtractRequest, (), (filename, content_base64))

struct ExtractResponse {
  std::string kind;  // "pdf", "docx", "xlsx", "eml", "image"; any other word is plain text
  std::vector<std::string> pages;
  std::vector<uint32_t> ocr_pages;     // read by text recognition; numbered from 1
  std::vector<uint32_t> unread_pages;  // show something from which no text could be had

  static constexpr std::array json_defaulted{"ocr_pages", "unread_pages"};
};
BOOST_DESCRIBE_STRUCT(ExtractResponse, (), (kind, pages, ocr_pages, unread_pages))

// POST /embed
struct EmbedRequest {
  std::vector<std::string> texts;
  std::string kind;  // "passage" or "query"
};
BOOST_DESCRIBE_STRUCT(EmbedRequest, (), (texts, kind))

struct EmbedResponse {
  std::string model;
  uint64_t dim = 0;
  std::vector<std::vector<float>> vectors;
  float threshold = 0;  // the similarity from which a passage is close to a query
};
BOOST_DESCRIBE_STRUCT(EmbedResponse, (), (model, dim, vectors, threshold))

// The body of a refusal, with status 400 or 413.
struct ErrorBody {
  std::string error;    // a reason word
  std::string message;  // for the user
};
BOOST_DESCRIBE_STRUCT(ErrorBody, (), (error, message))

}
