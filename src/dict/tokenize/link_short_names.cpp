/*
 * Ties the short names that a text defines to the people and companies they stand for. Each
 * definition is matched to a detected finding, or failing that to a known or evident company by
 * its words, and the short name becomes an alias of that entity. Short names given by role are
 * then added as companies. All of it runs in one transaction, and the entities created on the way
 * are returned.
 */
#include "base/text.h"
#include "db/entity.h"
#include "dict/assign.h"
#include "dict/filters/company_names.h"
#include "dict/filters/short_names.h"
#include "dict/filters/vocabulary.h"
#include "dict/tokenize/tokenize.h"
#include "lexicon/keys.h"

namespace quelmor::dict::tokenize {
namespace {

using filters::ShortName;

bool is_party(EntityType type) {
  return type == EntityType::Person || type == EntityType::Org;
}

// The capitalised words before the parenthesis may name several parties: Ann Lee of Blue Harbor Ltd ("BH").
const Span* detected_party(std::string_view text, const ShortName& defined, std::span<const Span> detected) {
  const size_t start = text::offset_in(text, defined.full_name), end = start + defined.full_name.size();
  const Span *last = nullptr, *last_fitting = nullptr;
  // Needs findings in text order that do not overlap, since the search goes by their ends. With a
  // full name at bytes 10 to 36, a finding that ends at 10 is passed over and one that ends at 11
  // is the first looked at.
  for (auto span = std::ranges::upper_bound(detected, start, {}, &Span::end);
       span != detected.end() && span->start < end; ++span) {
    if (!is_party(span->type)) continue;
    last = &*span;
    if (span->text == defined.short_name || filters::shortens_to(span->text, defined.short_name))
      last_fitting = last;
  }
  // The party nearest the parenthesis wins among those that the short name fits, and among all
  // where it fits none.
  return last_fitting ? last_fitting : last;
}

class Linker {
 public:
  // Keeps a reference and a view, so the connection and the workspace id must outlive the linker.
  Linker(db::Connection& conn, std::string_view workspace_id) : conn_(conn), workspace_id_(workspace_id) {}

  void link(const ShortName& defined, const Span* party) {
    const bool never_a_name = filters::is_never_a_name(defined.short_name);
    if (never_a_name && !filters::defined_for_a_company(defined.full_name, defined.short_name)) return;
    // A detected party is assigned by its own text, which may be less than the words before the
    // parenthesis.
    const auto entity = party ? assign(party->type, party->text) : undetected_party(defined);
    if (entity)
      (never_a_name ? assign::link_defined_alias : assign::link_alias)(conn_, *entity, defined.short_name);
  }

  void add_company(std::string_view name) {
    if (!filters::is_never_a_name(name)) assign(EntityType::Org, name);
  }

  std::vector<Entity> take_created() { return std::move(created_); }

 private:
  std::optional<Entity> undetected_party(const ShortName& defined) {
    const std::string name = text::join(text::words(defined.full_name), " ");
    if (auto known = db::entity::find_by_value_key(conn_, workspace_id_, lexicon::value_key(name))) {
      // A known entity settles the matter: if it is retired or no party, nothing is linked and no
      // second entity is made under the same value.
      return is_party(known->type) && !known->retired_at ? known : std::nullopt;
    }
    if (!filters::surely_a_company(name, defined.short_name)) return std::nullopt;
    return assign(EntityType::Org, name);
  }

  Entity assign(EntityType type, std::string_view value) {
    const auto [entity, created] = assign::assign_tracked(conn_, workspace_id_, type, value);
    // Entities that existed before are used but not reported.
    if (created) created_.push_back(entity);
    return entity;
  }

  db::Connection& conn_;
  std::string_view workspace_id_;
  std::vector<Entity> created_;
};

}

std::vector<Entity> link_defined_short_names(db::Connection& conn, std::string_view workspace_id,
                                             std::string_view text, std::span<const Span> detected) {
  return conn.transaction([&] {
    Linker linker(conn, workspace_id);
    for (const ShortName& defined : filters::defined_short_names(text)) {
      linker.link(defined, detected_party(text, defined, detected));
    }
    for (std::string_view name : filters::role_named_short_names(text)) linker.add_company(name);
    // Empties the linker's list, so it comes after the last assignment.
    return linker.take_created();
  });
}

}
