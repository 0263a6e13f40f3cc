// What Word and Excel files have in common: XML parts that are listed by content type and point at each
// other through relationships.
#pragma once

#include "base/error.h"
#include "export/package.h"

namespace quelmor::exports::office {

inline constexpr std::string_view kContentTypesPart = "[Content_Types].xml";
inline constexpr std::string_view kWordNamespace =
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr std::string_view kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view kPackageRelationshipsNamespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr std::string_view kContentTypesNamespace =
    "http://schemas.openxmlformats.org/package/2006/content-types";
inline constexpr std::string_view kDrawingNamespace = "http://schemas.openxmlformats.org/drawingml/2006/main";

// "export.write"
AppError build_error();

// The text as it reads back from a file: each character that XML forbids has become one blank, so
// positions counted in characters still hold.
std::string storable(std::string_view text);

// The storable text, as content or as the value of an attribute.
std::string escaped(std::string_view text);

// The content between two pieces of markup. It stays in its own buffer: a part can run to many megabytes.
std::string enclosed(std::string_view before, std::string content, std::string_view after = {});

// The entry of the content types for a part; `type` is like "wordprocessingml.styles".
std::string content_type(std::string_view part, std::string_view type);

// `kind` is like "styles" or "image"; the target is relative to the folder of the part that points at it.
std::string relationship(std::string_view id, std::string_view kind, std::string_view target);

// The relationships of one part.
class Relationships {
 public:
  // Returns the id: "rId1", "rId2" and so on. A target that is already there keeps its id.
  std::string add(std::string_view kind, std::string_view target);

  const std::string& xml() const { return xml_; }

 private:
  std::vector<std::string> targets_;
  std::string xml_;
};

// Builds a package from nothing.
class Builder {
 public:
  explicit Builder(std::string_view main_part);

  // `root` is the part's root element.
  void add_xml(std::string_view part, std::string_view type, std::string root,
               const Relationships& relationships = {});
  void add_png(std::string_view part, ByteView png);

  // Throws `build_error`.
  Bytes finish();

 private:
  void add_relationships(const std::string& part, const Relationships& relationships);

  Package package_;
  std::string content_types_;
};

}
