/*
 * Keeps a workspace's aliases, person forms and name parts in indexes, and uses them to find known
 * names in a text and the entity behind a written name. Entries come in through put, on a first
 * load as on a refresh, which stores them in entries_ and then fills the indexes. These hold
 * pointers into entries_, so an entry is taken out of them before it is overwritten. known_spans
 * yields only stretches of text; linked tells which entity a written name stands for.
 */
#include "dict/tokenize/snapshot.h"

#include "base/lists.h"
#include "db/entity.h"
#include "db/workspace.h"
#include "dict/detect.h"
#include "dict/filters/vocabulary.h"
#include "dict/folded.h"
#include "dict/glued.h"
#include "dict/names/names.h"
#include "dict/spans.h"
#include "lexicon/english.h"
#include "lexicon/given_names.h"
#include "lexicon/keys.h"

namespace quelmor::dict::tokenize {
namespace {

// Bounds the walk along merged_into, so that entries merged in a circle cannot keep it going for
// ever.
constexpr int kMostMergeSteps = 4;

// Keys stored under older rules differ from today's only outside ASCII.
std::string key_of(const Alias& alias) {
  return text::is_ascii(alias.value_key) ? alias.value_key : lexicon::value_key(alias.value_key);
}

// A workspace that cannot be found is matched as a new one would be.
std::vector<EntityType> categories_of(const std::optional<Workspace>& workspace) {
  return policy_categories((workspace ? workspace->policy : Policy()).detection_categories);
}

bool stands_alone(const Entity& entity) {
  return !entity.retired_at && !entity.merged_into;
}

}

// A value that is also an ordinary word counts only where it is written as a name: "Apple" with its capital,
// "AIM" in capitals. So does a word of another language that was found with its capital ("Poder",
// "Werden"), and words of which one is ("Administração Pública", but not "national widgets"): the lists
// know only English words, and a name is written with its capital in every language whose letters have
// them.
Snapshot::Casing Snapshot::casing_of(std::string_view value) {
  // Asked first, so a first name that is an ordinary word too still counts in any letter case.
  if (lexicon::given_names::is_first_name(value)) return Casing::Any;
  if (text::any_char(value, text::is_space)) {
    const auto words = text::words(value, [](char32_t c) { return !text::is_letter(c); });
    const bool of_another_language = std::ranges::any_of(
        words, [](std::string_view word) { return !lexicon::english::is_an_english_word(word); });
    return of_another_language && text::starts_with(value, text::is_upper) ? Casing::Initial : Casing::Any;
  }
  if (!lexicon::english::is_one_ordinary_word(value)) {
    // "Poder" gets Initial, but a value stored as "poder" gets Any, since asking for a capital
    // would rule out its own spelling.
    return text::starts_with(value, text::is_upper) ? Casing::Initial : Casing::Any;
  }
  // One capital letter cannot tell a word in capitals from a word with a capital, so it stays
  // Initial. "Apple" and "apple" both end as Initial too.
  if (text::count_chars(value) < 2 || !text::all_chars(value, text::is_upper)) return Casing::Initial;
  return Casing::Upper;
}

bool Snapshot::written_with(Casing casing, std::string_view written) {
  switch (casing) {
    case Casing::Any: return true;
    case Casing::Initial: return text::starts_with(written, text::is_upper);
    case Casing::Upper:
      return text::all_chars(written, [](char32_t c) { return !text::is_letter(c) || text::is_upper(c); });
  }
  return false;
}

// A call for a workspace already held refreshes its snapshot in place, so entity pointers from
// before may then point to changed or freed entries. The reference itself stays good, as std::map
// does not move its elements.
Snapshot& Snapshot::current(db::Connection& conn, std::string_view workspace_id) {
  auto& snapshots = conn.attached<std::map<std::string, Snapshot, std::less<>>>();
  const auto known = snapshots.find(workspace_id);
  if (known == snapshots.end())
    return snapshots.emplace(workspace_id, load(conn, workspace_id)).first->second;
  known->second.refresh(conn, workspace_id);
  return known->second;
}

Snapshot Snapshot::load(db::Connection& conn, std::string_view workspace_id) {
  Snapshot snapshot;
  // Taken before the reading, so that a change made in between is read again by the next refresh
  // rather than missed.
  snapshot.stamp_ = db::changes::stamp(conn);
  const auto workspace = db::workspace::get(conn, workspace_id);
  snapshot.categories_ = categories_of(workspace);

  std::unordered_map<std::string, Entry> details;
  for (Alias& alias : db::entity::all_aliases(conn, workspace_id)) {
    details[alias.entity_id].aliases.push_back(std::move(alias));
  }
  for (auto& [entity_id, form] : db::entity::forms(conn, workspace_id)) {
    details[entity_id].forms.push_back(std::move(form));
  }
  for (Entity& entity : db::entity::list(conn, workspace_id)) {
    Entry entry = std::move(details[entity.id]);
    entry.entity = std::move(entity);
    snapshot.put(std::move(entry));
  }
  return snapshot;
}

void Snapshot::refresh(db::Connection& conn, std::string_view workspace_id) {
  const auto changes = db::changes::since(conn, workspace_id, stamp_);
  if (!changes) {
    *this = load(conn, workspace_id);
    return;
  }
  // A policy edit changes no entry; only a workspace that is gone takes its entries with it.
  if (changes->workspace_written) {
    const auto workspace = db::workspace::get(conn, workspace_id);
    if (!workspace) {
      *this = load(conn, workspace_id);
      return;
    }
    categories_ = categories_of(workspace);
  }
  for (const std::string& id : changes->entity_ids) {
    put({db::entity::require(conn, workspace_id, id), db::entity::aliases(conn, workspace_id, id),
         db::entity::forms_of(conn, workspace_id, id)});
  }
  // Moved on only at the end: if a read throws, the next refresh goes over the same changes again.
  stamp_ = changes->stamp;
}

// The address of a stored entry stays the same when entries_ grows, as std::unordered_map does not
// move its elements on a rehash.
void Snapshot::put(Entry entry) {
  const auto [place, is_new] = entries_.try_emplace(entry.entity.id);
  Entry& stored = place->second;
  // Must come before the assignment below, which replaces the aliases and forms that the indexes
  // point to and that unindex needs for the keys.
  if (!is_new) unindex(stored);
  // entries_ already counts the new entry, so the first gets 1 and the third 3. An entry read
  // again keeps its number.
  entry.order = is_new ? entries_.size() : stored.order;
  stored = std::move(entry);
  index(stored);
}

// The entry must be the one stored in entries_, as its address and those of its aliases are kept.
// Of two entries with the same key, the one indexed later holds it.
void Snapshot::index(const Entry& entry) {
  for (const Alias& alias : entry.aliases) {
    if (const std::string key = key_of(alias); !key.empty()) {
      values_[key] = {&entry, &alias, casing_of(alias.value), filters::is_never_a_name(alias.value_key)};
    }
  }
  // Retired and merged entries stop here. Their aliases stay in values_, where entry_for needs
  // them to follow a merge.
  if (!stands_alone(entry.entity)) return;
  name_parts_.add(entry);
  if (entry.entity.type != EntityType::Person) return;
  people_.add(entry);
  for (const std::string& form : entry.forms) {
    if (const std::string key = lexicon::value_key(form); !key.empty())
      forms_[key] = {&entry, form, casing_of(form)};
  }
}

void Snapshot::unindex(const Entry& entry) {
  for (const Alias& alias : entry.aliases) {
    // The key may have gone to an entry that was read again before this one.
    const std::string key = key_of(alias);
    if (const Value* value = values_.find(key); value && value->entry == &entry) values_.erase(key);
  }
  if (!stands_alone(entry.entity)) return;
  name_parts_.remove(entry);
  if (entry.entity.type != EntityType::Person) return;
  people_.remove(entry);
  for (const std::string& form : entry.forms) {
    const std::string key = lexicon::value_key(form);
    if (const Form* held = forms_.find(key); held && held->entry == &entry) forms_.erase(key);
  }
}

const Entry* Snapshot::entry_for(std::string_view key) const {
  const Value* value = values_.find(key);
  if (!value) return nullptr;
  const Entry* entry = value->entry;
  // An alias of A, merged into B, itself merged into C, gives C after two steps. If a target is
  // not in entries_, the last entry reached is returned.
  for (int step = 0; step < kMostMergeSteps && entry->entity.merged_into; ++step) {
    const auto target = entries_.find(*entry->entity.merged_into);
    if (target != entries_.end()) entry = &target->second;
  }
  return entry;
}

const Entity* Snapshot::find(std::string_view key) const {
  const Entry* entry = entry_for(key);
  return entry ? &entry->entity : nullptr;
}

const Entity* Snapshot::linked(std::string_view written) const {
  const std::string key = lexicon::value_key(written);
  if (const Entity* exact = find(key)) return exact;
  if (const Form* form = forms_.find(key)) return &form->entry->entity;
  if (const PersonName name = names::parse(written); name.title) {
    // For "Mr John Smith" this looks up the key of "John Smith". If the titled name is ruled out
    // for that entry, the candidates decide.
    const Entry* untitled = entry_for(lexicon::value_key(names::without_titles(written)));
    if (untitled && !people_.rules_out(*untitled, name)) return &untitled->entity;
  }
  // Two are enough to tell a sole candidate from several, and several give null rather than a
  // guess.
  const auto possible = candidates(written, 2);
  return possible.size() == 1 ? possible[0] : nullptr;
}

std::vector<const Entity*> Snapshot::candidates(std::string_view written, size_t most) const {
  auto found = people_.candidates(written, most);
  // people_ must return no more than most, or the unsigned difference would wrap round. With most
  // 2 and one person found, one company is asked for.
  lists::append(found, name_parts_.companies_for(written, most - found.size()));
  return found;
}

bool Snapshot::detects(EntityType type) const {
  return lists::contains(categories_, type);
}

bool Snapshot::counts(const Value& value, std::string_view written, bool in_any_case) const {
  const Entity& entity = value.entry->entity;
  const Alias& alias = *value.alias;
  if (entity.retired_at) return false;
  // These count in any category and letter case, and even as a word that is never a name. Only
  // retirement, tested before, outweighs them.
  if (alias.confirmed || alias.source == AliasSource::User) return true;
  // Custom entries skip the category test, and Defined aliases the test for words that are never
  // names.
  return (entity.type == EntityType::Custom || detects(entity.type)) &&
         (in_any_case || written_with(value.casing, written)) &&
         (alias.source == AliasSource::Defined || !value.never_a_name);
}

std::vector<Span> Snapshot::known_spans(std::string_view text) const {
  std::vector<Span> spans;
  if (entries_.empty()) return spans;

  const Folded folded(text);
  const auto begins_word = [&](size_t at) { return folded.begins_word_inside(at); };
  const glued::NounsCapitalised nouns_capitalised(text);
  values_.scan_glued(folded.text(), begins_word, [&](size_t start, size_t end, const Value& value) {
    const auto written = folded.written(start, end);
    if (written && glued::still_names(text, *written, value.alias->value, nouns_capitalised) &&
        counts(value, *written, glued::opens_camel_case(text, *written))) {
      spans.push_back(span_of(text, *written, value.entry->entity.type, SpanSource::Dictionary));
    }
  });
  if (detects(EntityType::Person)) {
    auto parts = name_parts_.spans(text);
    // A form counts as a part of the name does, so that a longer known name around it wins.
    forms_.scan_glued(folded.text(), begins_word, [&](size_t start, size_t end, const Form& form) {
      const auto written = folded.written(start, end);
      if (written && glued::still_names(text, *written, form.value, nouns_capitalised) &&
          (glued::opens_camel_case(text, *written) || written_with(form.casing, *written))) {
        parts.push_back(span_of(text, *written, EntityType::Person, SpanSource::NamePart));
      }
    });
    // Aliases had this test in counts, where confirmed ones are exempt; parts and forms have no
    // such exemption.
    std::erase_if(parts, [](const Span& part) { return filters::is_never_a_name(part.text); });
    lists::append(spans, std::move(parts));
  }
  if (detects(EntityType::Org)) lists::append(spans, name_parts_.code_spans(text));
  return spans;
}

}
