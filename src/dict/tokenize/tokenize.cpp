/*
 * Finds the names in a text and replaces them with their entities' tokens, adding entries for
 * names the dictionary does not know. A Tokenizer does this in one transaction: it takes the spans
 * from spans_in, links each to an entity or creates one, and looks through the text again if that
 * created entries. known_replacements and names_to_replace use the same spans and links but create
 * no entries.
 */
#include "dict/tokenize/tokenize.h"

#include <map>

#include "base/lists.h"
#include "db/entity.h"
#include "dict/assign.h"
#include "dict/names/forms.h"
#include "dict/names/names.h"
#include "dict/people.h"
#include "dict/tokenize/spans_in.h"
#include "lexicon/keys.h"
#include "models/placeholder.h"

namespace quelmor::dict::tokenize {
namespace {

// A stretch together with the title before it, which tells Mr Smith from Mrs Smith.
struct Written {
  std::string text;
  std::optional<std::string_view> title;
};

Written written(std::string_view text, const Span& span) {
  const auto title = span.type == EntityType::Person ? names::title_before(text, span.start) : std::nullopt;
  return {title ? text::concat(*title, ' ', span.text) : span.text, title};
}

// A person's token also depends on how the name is written, so two mentions of one person may get
// different tokens.
std::string token_for(const Entity& entity, std::string_view written) {
  if (entity.type != EntityType::Person) return entity.token;
  return names::form_token(entity.token,
                           names::form_of(names::person_name(entity), written, entity.canonical_value));
}

// One run over one text.
class Tokenizer {
 public:
  Tokenizer(db::Connection& conn, std::string_view workspace_id, std::string_view text)
      : conn_(conn), workspace_id_(workspace_id), text_(text) {}

  Tokenized run(std::span<const Span> detected, std::span<const std::string> never_replace) && {
    // Comes before the first use of dictionary(), so the snapshot already knows what is linked
    // here, and these entries alone cause no second pass.
    new_entries_ = link_defined_short_names(conn_, workspace_id_, text_, detected);
    const size_t known_in_advance = new_entries_.size();
    auto spans = spans_in(dictionary(), text_, detected, never_replace);
    auto replacements = replace(spans);

    // The service may spot a value once and miss its other mentions, which only now can be looked for. What
    // is replaced already ranks highest, so that it gives way to nothing but a longer term around it.
    if (new_entries_.size() > known_in_advance) {
      for (Span& span : spans) span.source = SpanSource::AlwaysReplace;
      replacements = replace(spans_in(dictionary(), text_, spans, never_replace));
    }

    if (lists::contains(new_entries_, EntityType::Person, &Entity::type)) people::join(conn_, workspace_id_);
    // Braces are evaluated from left to right, so the replacements are read before they are moved
    // away.
    return {with_placeholders(text_, replacements), std::move(replacements), std::move(new_entries_)};
  }

 private:
  const Snapshot& dictionary() {
    if (!snapshot_) snapshot_ = &Snapshot::current(conn_, workspace_id_);
    return *snapshot_;
  }

  // Has to follow a write to the dictionary, or the next lookup would miss it. Entities found
  // before must not be used after that lookup.
  void dictionary_changed() { snapshot_ = nullptr; }

  std::vector<Replacement> replace(const std::vector<Span>& spans) {
    // Full names come first, so that "Smith" finds John Smith wherever in the text he is introduced.
    for (const Span& span : spans) {
      if (span.type == EntityType::Person && !settled_.contains({span.start, span.end}) &&
          names::is_full(names::parse(span.text))) {
        introduce(span);
      }
    }
    return lists::map(spans, [&](const Span& span) {
      // On the second pass a stretch with the same start and end gets its first replacement back,
      // without being linked or recorded twice. A longer stretch around it is new here.
      const auto [settled, is_new] = settled_.try_emplace({span.start, span.end});
      if (is_new) {
        const Entity entity = entity_for(span);
        settled->second = {span.start, span.end, token_for(entity, span.text), entity.id};
      }
      return settled->second;
    });
  }

  void introduce(const Span& span) {
    const Written name = written(text_, span);
    const Entity* known = dictionary().linked(name.text);
    if (!known) {
      create(span, name);
    } else if (people::learn(conn_, *known, span.text)) {
      dictionary_changed();
    }
  }

  Entity entity_for(const Span& span) {
    const Written name = written(text_, span);
    const Entity* known = dictionary().linked(name.text);
    if (!known) return create(span, name);
    if (known->type != EntityType::Person) return *known;

    // A copy, because the entry in the snapshot may be overwritten once the dictionary is read
    // again.
    const Entity person = *known;
    people::seen_as(conn_, person, name.text, name.title);
    dictionary_changed();
    return people::learn(conn_, person, span.text).value_or(person);
  }

  Entity create(const Span& span, const Written& name) {
    auto [entity, created] = assign::assign_tracked(conn_, workspace_id_, span.type, span.text);
    dictionary_changed();
    // The value assigned is the bare "Smith", so the title of "Mrs Smith" is kept through the
    // parsed name. An entry that existed already keeps its own name.
    if (created && name.title) {
      entity.name = names::parse(name.text);
      db::entity::set_name(conn_, workspace_id_, entity.id, entity.name);
    }
    if (created) new_entries_.push_back(entity);
    // A structured binding is not moved on return by itself.
    return std::move(entity);
  }

  db::Connection& conn_;
  std::string_view workspace_id_;
  std::string_view text_;
  const Snapshot* snapshot_ = nullptr;
  std::map<std::pair<size_t, size_t>, Replacement> settled_;  // by start and end
  std::vector<Entity> new_entries_;
};

NameFound describe(const Snapshot& snapshot, std::string_view text, const Span& span) {
  NameFound found{.start = span.start, .end = span.end, .type = span.type};
  const std::string name = written(text, span).text;
  // A retired entity is treated like no entity at all, so the candidates are looked at instead.
  if (const Entity* entity = snapshot.linked(name); entity && !entity->retired_at) {
    found.token = token_for(*entity, span.text);
    // For John Smith, "John Smith" gets only the token, while "Smith" gets the id and the full
    // name too.
    if (lexicon::value_key(entity->canonical_value) != lexicon::value_key(span.text)) {
      found.entity_id = entity->id;
      found.full = entity->canonical_value;
    }
  } else if (const auto possible = snapshot.candidates(name); possible.size() >= 2) {
    found.candidates = lists::map(possible, [](const Entity* other) {
      return Candidate{other->id, other->token, other->canonical_value};
    });
  }
  return found;
}

}

Tokenized tokenize(db::Connection& conn, std::string_view workspace_id, std::string_view text,
                   std::span<const Span> detected, std::span<const std::string> never_replace) {
  return conn.transaction([&] { return Tokenizer(conn, workspace_id, text).run(detected, never_replace); });
}

std::vector<Replacement> known_replacements(const Snapshot& snapshot, std::string_view text,
                                            std::span<const std::string> never_replace) {
  std::vector<Replacement> replacements;
  for (const Span& span : spans_in(snapshot, text, {}, never_replace)) {
    // A name with several candidates, such as "Smith" beside John and Mary Smith, has no link and
    // stays in the text.
    if (const Entity* entity = snapshot.linked(written(text, span).text))
      replacements.push_back({span.start, span.end, token_for(*entity, span.text), entity->id});
  }
  return replacements;
}

std::string with_placeholders_blanked(std::string text) {
  // Each byte is overwritten by one byte, so offsets in the result hold for the original text too.
  for (const auto& match : placeholder::pattern().find_all(text))
    std::fill_n(text.begin() + match.start, match.text.size(), '\x1A');
  return text;
}

// The replacements must be in text order and must not overlap, or start - copied would wrap round.
// For "Hi Bob!" with 3 to 6 replaced, this adds "Hi ", the placeholder and then the rest from 6,
// "!".
std::string with_placeholders(std::string_view text, std::span<const Replacement> replacements) {
  std::string result;
  size_t copied = 0;
  for (const Replacement& replacement : replacements) {
    result += text::concat(text.substr(copied, replacement.start - copied),
                           placeholder::written(replacement.token));
    copied = replacement.end;
  }
  return result.append(text.substr(copied));
}

std::vector<NameFound> names_to_replace(db::Connection& conn, std::string_view workspace_id,
                                        std::string_view text, std::span<const Span> detected,
                                        std::span<const std::string> never_replace) {
  const Snapshot& snapshot = Snapshot::current(conn, workspace_id);
  return lists::map(spans_in(snapshot, text, detected, never_replace),
                    [&](const Span& span) { return describe(snapshot, text, span); });
}

}
