/*
 * Opens an office document, a ZIP archive of XML parts, and lets readers reach its parts by name.
 * The constructor unpacks the archive into entries_, and the other methods look things up there.
 * main_part finds where to start by following the links of the package itself, and links does the
 * same for any part. A file or part that can't be read ends in a refusal, whereas find answers
 * null and links leaves out targets that are absent.
 */
#include "extract/office.h"

#include <strings.h>

#include <algorithm>
#include <filesystem>

#include "server/refusal.h"

namespace quelmor::sidecar {
namespace {

using namespace std::string_view_literals;

constexpr uint64_t kMaxInflatedBytes = 256 << 20;

// A file with a password is no ZIP archive but a compound file that holds this stream.
bool is_encrypted(std::string_view bytes) {
  return bytes.starts_with("\xD0\xCF\x11\xE0") &&
         bytes.find("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k"sv) != std::string_view::npos;
}

}

OfficeFile::OfficeFile(std::string_view bytes) {
  // Asked before unpacking, which would see no ZIP archive and could not tell that a password is
  // the reason.
  if (is_encrypted(bytes)) throw refusal::password_protected();
  auto entries = zip::unpack(bytes, kMaxInflatedBytes);
  if (std::holds_alternative<zip::Refusal>(entries)) {
    throw std::get<zip::Refusal>(entries) == zip::Refusal::TooLarge ? refusal::unpacks_too_large()
                                                                    : refusal::damaged();
  }
  entries_ = std::move(std::get<std::vector<zip::Entry>>(entries));
}

// Names match without regard to case. The pointer leads into entries_ and is good only as long as
// this object keeps them.
const zip::Entry* OfficeFile::find(const std::string& part) const {
  const auto entry = std::ranges::find_if(entries_, [&](const zip::Entry& candidate) {
    return strcasecmp(candidate.name.c_str(), part.c_str()) == 0;
  });
  return entry == entries_.end() ? nullptr : &*entry;
}

xml::Document OfficeFile::parse(const std::string& part) const {
  const zip::Entry* entry = find(part);
  auto document = entry ? xml::Document::parse(entry->data) : std::nullopt;
  if (!document) throw refusal::damaged();
  return std::move(*document);
}

std::vector<OfficeFile::Link> OfficeFile::links(const std::string& part) const {
  const std::filesystem::path source = "/" + part;
  const auto name_of = [&](const std::filesystem::path& target) {
    // A relative target starts from the folder of the part, an absolute one replaces it: from
    // "xl/workbook.xml", "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml" and
    // "/xl/styles.xml" gives "xl/styles.xml".
    return (source.parent_path() / target).lexically_normal().relative_path().string();
  };
  // For "xl/workbook.xml" this is "xl/_rels/workbook.xml.rels"; for the empty name, which stands
  // for the package, "_rels/.rels".
  const std::string list = name_of("_rels/" + source.filename().string() + ".rels");
  if (!find(list)) return {};

  std::vector<Link> links;
  const xml::Document document = parse(list);
  for (const xml::Element link : document.root().children()) {
    const std::string_view type = link.attribute("Type").value_or("");
    std::string target = name_of(link.attribute("Target").value_or(""));
    if (!find(target)) continue;
    links.push_back({std::string(link.attribute("Id").value_or("")),
                     std::string(type.substr(type.rfind('/') + 1)), std::move(target)});
  }
  return links;
}

std::string OfficeFile::main_part() const {
  for (const Link& link : links("")) {
    if (link.type == "officeDocument") return link.part;
  }
  // Reached when the package names no main part that exists in it.
  for (const char* usual : {"word/document.xml", "xl/workbook.xml"}) {
    if (find(usual)) return usual;
  }
  throw refusal::damaged();
}

std::optional<xml::Element> child_of(xml::Element parent, std::string_view name) {
  // Searches in the parent's own namespace, so callers need not know which one the document uses.
  return parent.child(parent.ns(), name);
}

}
