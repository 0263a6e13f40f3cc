/*
 * Writes the XML that ties an Office package together and assembles the package. Parts are added
 * one by one, each XML part with its content type and, where it has any, its relationships.
 * `finish` then writes the collected content types and turns the package into bytes, so it must
 * come after the last part is added.
 */
#include "export/office.h"

#include "base/text.h"
#include "platform/xml.h"

namespace quelmor::exports::office {
namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// Tab, line feed and carriage return are the only characters below the space that XML 1.0 allows.
bool is_forbidden(char32_t c) {
  return (c < ' ' && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF;
}

}

AppError build_error() {
  return {"export.write", "The file could not be built. Try again, or save it as text."};
}

std::string storable(std::string_view text) {
  return text::blanked(text, is_forbidden);
}

std::string escaped(std::string_view text) {
  // A reader would turn a literal carriage return into a line feed.
  return text::replace_all(xml::escape(storable(text)), "\r", "&#13;");
}

std::string enclosed(std::string_view before, std::string content, std::string_view after) {
  content.insert(0, before).append(after);
  return content;
}

// The leading slash is added here: "word/styles.xml" is passed in and "/word/styles.xml" is
// written.
std::string content_type(std::string_view part, std::string_view type) {
  return text::concat(R"(<Override PartName="/)", part,
                      R"(" ContentType="application/vnd.openxmlformats-officedocument.)", type, R"(+xml"/>)");
}

std::string relationship(std::string_view id, std::string_view kind, std::string_view target) {
  return text::concat(R"(<Relationship Id=")", id, R"(" Type=")", kRelationshipsNamespace, '/', kind,
                      R"(" Target=")", target, R"("/>)");
}

std::string Relationships::add(std::string_view kind, std::string_view target) {
  // A target not found gives an index equal to the size, which makes the next id. After
  // "styles.xml" and "numbering.xml", a new target gets "rId3", while "styles.xml" again returns
  // "rId1". Only the target is compared, not the kind.
  const size_t index = std::ranges::find(targets_, target) - targets_.begin();
  const std::string id = text::concat("rId", index + 1);
  if (index == targets_.size()) {
    targets_.emplace_back(target);
    xml_ += relationship(id, kind, target);
  }
  return id;
}

Builder::Builder(std::string_view main_part) {
  // Only a placeholder: `finish` sets the same part again once all content types are known.
  package_.set(kContentTypesPart, {});  // programs that guess a file's type expect it first
  Relationships root;
  root.add("officeDocument", main_part);
  add_relationships("", root);
}

void Builder::add_xml(std::string_view part, std::string_view type, std::string root,
                      const Relationships& relationships) {
  package_.set(part, enclosed(kDeclaration, std::move(root)));
  content_types_ += content_type(part, type);
  if (!relationships.xml().empty()) add_relationships(std::string(part), relationships);
}

void Builder::add_png(std::string_view part, ByteView png) {
  // No content type is recorded here, because the default for the "png" extension in `finish`
  // covers every picture.
  package_.set(part, std::string(chars_of(png)));
}

void Builder::add_relationships(const std::string& part, const Relationships& relationships) {
  // Without a slash, `rfind` returns the largest value and adding 1 wraps to 0, so the whole
  // string is the name. An empty part gives "_rels/.rels", the package's own relationships;
  // "word/document.xml" gives "word/_rels/document.xml.rels".
  const size_t name = part.rfind('/') + 1;
  package_.set(text::concat(part.substr(0, name), "_rels/", part.substr(name), ".rels"),
               text::concat(kDeclaration, R"(<Relationships xmlns=")", kPackageRelationshipsNamespace,
                            R"(">)", relationships.xml(), "</Relationships>"));
}

Bytes Builder::finish() {
  package_.set(
      kContentTypesPart,
      text::concat(
          kDeclaration, R"(<Types xmlns=")", kContentTypesNamespace, R"(">)",
          R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)",
          R"(<Default Extension="xml" ContentType="application/xml"/>)",
          R"(<Default Extension="png" ContentType="image/png"/>)", content_types_, "</Types>"));
  auto bytes = package_.write();
  if (!bytes) throw build_error();
  return std::move(*bytes);
}

}
