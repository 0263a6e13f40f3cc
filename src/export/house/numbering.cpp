#include "export/house/numbering.h"

#include <map>
#include <set>

#include "base/text.h"
#include "export/house/markup.h"
#include "export/office.h"

namespace quelmor::exports::house {
namespace {

using text::concat;

constexpr std::string_view kEndTag = "</w:numbering>";

// A list is an instance of a definition. Each pattern captures an id.
struct Patterns {
  Regex list_reference{R"re(<w:numId w:val="(\d+)")re"};
  Regex list{R"re(<w:num\b[^<>]*\bw:numId="(\d+)")re"};
  Regex definition_reference{R"re(<w:abstractNumId w:val="(\d+)")re"};
  Regex definition{R"re(<w:abstractNum\b[^<>]*\bw:abstractNumId="(\d+)")re"};
};

const Patterns& patterns() {
  static const Patterns kPatterns;
  return kPatterns;
}

std::set<uint32_t> ids_in(std::string_view markup, const Regex& pattern) {
  std::set<uint32_t> ids;
  for (const Regex::Match& match : pattern.find_all(markup)) {
    if (const auto id = text::to_number<uint32_t>(match.group(1)->text)) ids.insert(*id);
  }
  return ids;
}

uint32_t generated_id(std::string_view element, const Regex& pattern) {
  const auto id = text::to_number<uint32_t>(captured(pattern, element).value_or(""));
  if (!id) throw pour_error();
  return *id;
}

// Hands out the ids above those that the house has taken, in the order of asking.
class NewIds {
 public:
  NewIds(const std::set<uint32_t>& taken, uint64_t lowest)
      : base_(taken.empty() ? lowest : uint64_t{*taken.rbegin()} + 1) {}

  void assign(uint32_t id) { ids_.try_emplace(id, base_ + ids_.size()); }
  bool has(uint32_t id) const { return ids_.contains(id); }

  std::string renumbered(std::string_view markup, const Regex& pattern) const {
    return rewritten(markup, pattern, [&](std::string_view digits) {
      const auto id = text::to_number<uint32_t>(digits);
      return concat(id && has(*id) ? ids_.at(*id) : id.value_or(0));
    });
  }

 private:
  uint64_t base_;
  std::map<uint32_t, uint64_t> ids_;
};

// The generated part's declaration and root element, with nothing in it.
std::string emptied(std::string_view generated) {
  const size_t end = generated.find('>', generated.find("<w:numbering"));
  if (end == generated.npos) throw pour_error();
  return concat(generated.substr(0, end + 1), kEndTag);
}

void add_unless_there(Package& house, std::string_view part, std::string_view sign, std::string_view entry,
                      std::string_view end_tag) {
  std::string markup = required(house, part);
  if (!text::contains(markup, sign)) insert_at(markup, markup.rfind(end_tag), entry);
  house.set(part, std::move(markup));
}

void declare_part(Package& house) {
  add_unless_there(
      house, "word/_rels/document.xml.rels", concat(office::kRelationshipsNamespace, "/numbering"),
      office::relationship("rIdQuelmorNumbering", "numbering", "numbering.xml"), "</Relationships>");
  add_unless_there(house, office::kContentTypesPart, concat('/', kNumberingPart),
                   office::content_type(kNumberingPart, "wordprocessingml.numbering"), "</Types>");
}

// The schema wants all definitions, then all lists, then the clean-up mark.
void insert(std::string& part, std::string_view definitions, std::string_view lists) {
  const auto end_of_lists = [&] {
    const size_t mark = part.find("<w:numIdMacAtCleanup");
    return mark != part.npos ? mark : part.rfind(kEndTag);
  };
  const size_t first_list = part.find("<w:num ");
  insert_at(part, first_list != part.npos ? first_list : end_of_lists(), definitions);
  insert_at(part, end_of_lists(), lists);
}

}

std::string merge_numbering(Package& house, std::string_view body, std::string_view generated) {
  const auto& [list_reference, list, definition_reference, definition] = patterns();
  const std::set<uint32_t> used = ids_in(body, list_reference);
  if (used.empty()) return std::string(body);

  const std::optional<std::string> own = house.text(kNumberingPart);
  std::string part = own ? *own : emptied(generated);
  NewIds list_ids(ids_in(part, list), 1);
  NewIds definition_ids(ids_in(part, definition), 0);

  std::string lists, definitions;
  for (const std::string_view element : elements(generated, "w:num")) {
    const uint32_t id = generated_id(element, list);
    if (!used.contains(id)) continue;
    list_ids.assign(id);
    definition_ids.assign(generated_id(element, definition_reference));
    lists += definition_ids.renumbered(list_ids.renumbered(element, list), definition_reference);
  }
  for (const std::string_view element : elements(generated, "w:abstractNum")) {
    if (definition_ids.has(generated_id(element, definition))) {
      definitions += definition_ids.renumbered(element, definition);
    }
  }

  insert(part, definitions, lists);
  house.set(kNumberingPart, std::move(part));
  if (!own) declare_part(house);
  return list_ids.renumbered(body, list_reference);
}

}
