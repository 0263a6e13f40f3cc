/*
 * Moves the lists that the generated body refers to into the house-style file without touching the
 * lists already there. It collects the ids used in the body, gives each copied list and definition
 * a new number above the house's own, and writes the copies into the numbering part. Last, it
 * queues splices on the body that swap old ids for new ones. Those splices only take effect when
 * the caller applies them to the document.
 */
#include "export/house/numbering.h"

#include <map>
#include <set>

#include "base/text.h"

namespace quelmor::exports::house {
namespace {

using text::concat;

// A list ("num") is an instance of a definition ("abstractNum"); each names its id in its own attribute.
constexpr std::string_view kList = "num", kListId = "numId";
constexpr std::string_view kDefinition = "abstractNum", kDefinitionId = "abstractNumId";

std::optional<uint32_t> number(std::optional<std::string_view> digits) {
  return digits ? text::to_number<uint32_t>(*digits) : std::nullopt;
}

// An id that is missing or does not read as a 32-bit number is skipped here, so an odd entry in
// the house's part does not stop the merge.
std::set<uint32_t> ids_of(const Part& part, std::string_view element, std::string_view attribute) {
  std::set<uint32_t> ids;
  for (const xml::Element child : part.root().children()) {
    if (!child.is(kWord, element)) continue;
    if (const auto id = number(child.attribute(kWord, attribute))) ids.insert(*id);
  }
  return ids;
}

// Stricter than `ids_of`: in the generated part an unreadable id is an error, since a list or
// definition could not be matched to its references without it.
uint32_t generated_id(std::optional<std::string_view> digits) {
  const auto id = number(digits);
  if (!id) throw pour_error();
  return *id;
}

// Hands out the ids above those that the house has taken, in the order of asking.
class NewIds {
 public:
  // With 1, 2 and 5 taken, the first new id is 6; with none taken it is `lowest`. The sum is made
  // in 64 bits, so a taken id of 4294967295 gives 4294967296 instead of wrapping round to 0.
  NewIds(const std::set<uint32_t>& taken, uint64_t lowest)
      : base_(taken.empty() ? lowest : uint64_t{*taken.rbegin()} + 1) {}

  // Asking twice for one id keeps its first number and uses up no other. The offset is the count
  // before insertion: with a base of 6, ids 3, 7, 3 give 6, 7 and still 6.
  void assign(uint32_t id) { ids_.try_emplace(id, base_ + ids_.size()); }
  bool has(uint32_t id) const { return ids_.contains(id); }
  std::string of(uint32_t id) const { return concat(ids_.at(id)); }

 private:
  uint64_t base_;
  std::map<uint32_t, uint64_t> ids_;
};

// The generated part's declaration and root element, with nothing in it.
std::string emptied(const Part& generated) {
  const xml::Element root = generated.root();
  // Keeping the start tag as written keeps its namespace declarations, so markup copied from the
  // same part still finds its prefixes. A root without content is closed by its own start tag and
  // needs no end tag.
  const std::string_view head = std::string_view(generated.source()).substr(0, root.start_tag().end);
  return root.content() ? concat(head, "</", root.qualified_name(), '>') : std::string(head);
}

// Adds the entry to a part of the package unless one of its elements with that name has the attribute's
// value.
void add_unless_there(Package& house, std::string_view name, std::string_view ns, std::string_view element,
                      std::string_view attribute, std::string_view value, std::string entry) {
  const Part part = Part::required(house, name);
  // The entry is written without a prefix, for the part's default namespace.
  if (part.root().namespace_of("") != ns) throw not_usable();
  // For the relationship the match is on its type, whatever its id or target; for the content type
  // it is on the part name.
  for (const xml::Element child : part.root().children()) {
    if (child.is(ns, element) && child.attribute(attribute) == value) return;
  }
  house.set(name, part.spliced({xml::append_to(part.source(), part.root(), std::move(entry))}));
}

void declare_part(Package& house) {
  add_unless_there(house, "word/_rels/document.xml.rels", office::kPackageRelationshipsNamespace,
                   "Relationship", "Type", concat(office::kRelationshipsNamespace, "/numbering"),
                   office::relationship("rIdQuelmorNumbering", "numbering", "numbering.xml"));
  add_unless_there(house, office::kContentTypesPart, office::kContentTypesNamespace, "Override", "PartName",
                   concat('/', kNumberingPart),
                   office::content_type(kNumberingPart, "wordprocessingml.numbering"));
}

// The schema wants all definitions, then all lists, then the clean-up mark: an absent place is the end.
void insert(const Part& part, std::string definitions, std::string lists, std::vector<xml::Splice>& splices) {
  const xml::Element root = part.root();
  const auto before = [&](std::optional<xml::Element> place, std::string markup) {
    // An empty range at the start of the element inserts in front of it and replaces nothing.
    splices.push_back(place ? xml::Splice{{place->range().begin, place->range().begin}, std::move(markup)}
                            : xml::append_to(part.source(), root, std::move(markup)));
  };
  const auto end_of_lists = root.child(kWord, "numIdMacAtCleanup");
  const auto first_list = root.child(kWord, kList);
  // Putting the definitions before the first list places them after the house's own definitions.
  // Without any list both would go to the same spot, so they are joined in one splice that fixes
  // their order.
  if (first_list) {
    before(first_list, std::move(definitions));
    before(end_of_lists, std::move(lists));
  } else {
    before(end_of_lists, definitions + lists);
  }
}

}

void merge_numbering(Package& house, Body& body, const std::optional<Part>& generated) {
  std::vector<xml::Element> references;
  std::set<uint32_t> used;
  for (const xml::Element element : body.element.descendants()) {
    if (!element.is(kWord, kListId)) continue;
    // References whose value is not a number are left out, which is what lets the last loop
    // dereference `number` without a check.
    if (const auto id = number(value_of(element))) {
      references.push_back(element);
      used.insert(*id);
    }
  }
  if (used.empty()) return;
  if (!generated) throw pour_error();

  const std::optional<std::string> own = house.text(kNumberingPart);
  // A house without a numbering part starts from the generated part's empty shell. Its id sets are
  // then empty, and numbering begins at the lowest values.
  const Part part = own ? Part::parse(*own, not_usable()) : Part::parse(emptied(*generated), pour_error());
  // Lists start at 1 because Word reads a list id of 0 as "no list"; definitions may start at 0.
  NewIds list_ids(ids_of(part, kList, kListId), 1);
  NewIds definition_ids(ids_of(part, kDefinition, kDefinitionId), 0);

  std::string lists, definitions;
  for (const xml::Element list : generated->root().children()) {
    if (!list.is(kWord, kList)) continue;
    const uint32_t id = generated_id(list.attribute(kWord, kListId));
    // Only lists that the body uses are copied. Their definitions get ids in the same pass, so
    // this loop must finish before the next one asks which definitions are needed.
    if (!used.contains(id)) continue;
    const auto definition = list.child(kWord, kDefinitionId);
    if (!definition) throw pour_error();
    const uint32_t definition_id = generated_id(value_of(*definition));
    list_ids.assign(id);
    definition_ids.assign(definition_id);
    lists += generated->markup(list,
                               {generated->set(list, kWord, kListId, list_ids.of(id)),
                                generated->set(*definition, kWord, "val", definition_ids.of(definition_id))});
  }
  // Walking the definitions, not the lists, copies a definition once even when several lists share
  // it.
  for (const xml::Element definition : generated->root().children()) {
    if (!definition.is(kWord, kDefinition)) continue;
    const uint32_t id = generated_id(definition.attribute(kWord, kDefinitionId));
    if (!definition_ids.has(id)) continue;
    definitions += generated->markup(
        definition, {generated->set(definition, kWord, kDefinitionId, definition_ids.of(id))});
  }

  std::vector<xml::Splice> splices = declare(part.root(), std::array{kWordPrefix});
  insert(part, std::move(definitions), std::move(lists), splices);
  house.set(kNumberingPart, part.spliced(std::move(splices)));
  if (!own) declare_part(house);

  for (const xml::Element reference : references) {
    const uint32_t id = *number(value_of(reference));
    // An id with no list in the generated part was never assigned, so its reference stays as it
    // was.
    if (list_ids.has(id)) body.splices.push_back(body.document.set(reference, kWord, "val", list_ids.of(id)));
  }
}

}
