/*
 * Serves the page's dictionary commands: listing, editing, splitting, redacting, linking,
 * exempting and deleting entries. The handlers leave the rules of the dictionary to the dict and
 * workspaces functions and add the order of steps and the transactions. Editing is the longest
 * path: names in a new description are detected first, then the changes are made in one
 * transaction, which ends by building the view that is returned. Argument types build on
 * WorkspaceArgs and EntryArgs, so that helpers can take the entry an edit is about without its
 * other fields.
 */
#include "base/ids.h"
#include "base/text.h"
#include "commands/areas.h"
#include "commands/dict_views.h"
#include "commands/workspace_args.h"
#include "db/entity.h"
#include "db/workspace.h"
#include "dict/assign.h"
#include "dict/detect.h"
#include "dict/forget.h"
#include "dict/names/names.h"
#include "dict/people.h"
#include "dict/tokenize/tokenize.h"
#include "lexicon/keys.h"
#include "workspaces/terms.h"

namespace quelmor::commands {
namespace {

using Text = std::optional<std::string>;

struct EntryArgs : WorkspaceArgs {
  std::string entity_id;
};
// The base has to be named here, or its members would not be found among the described ones. The
// same holds for the derived argument types below.
BOOST_DESCRIBE_STRUCT(EntryArgs, (WorkspaceArgs), (entity_id))

struct ListArgs : WorkspaceArgs {
  std::optional<bool> with_usage;
};
BOOST_DESCRIBE_STRUCT(ListArgs, (WorkspaceArgs), (with_usage))

// Each view is written as soon as it is built, so that a large dictionary is never held whole as views.
WrittenJson<std::vector<EntityView>> dict_list(AppState& state, const ListArgs& args) {
  // Held in a named variable so that it lasts until the reply is complete.
  const Background refresh;  // the page asks by itself throughout a folder run
  return state.with_conn([&](db::Connection& conn) {
    WrittenJson<std::vector<EntityView>> list{"["};
    for_each_view(conn, args.workspace_id, args.with_usage.value_or(true), [&](const EntityView& view) {
      // The text starts as "[" with size 1, so the first view gets no comma and each later one
      // does. With no views the result is "[]".
      if (list.text.size() > 1) list.text += ',';
      json::write_to(list.text, view);
    });
    list.text += ']';
    return list;
  });
}

struct NameArgs {
  Text title, first, middle, last, suffix;
};
BOOST_DESCRIBE_STRUCT(NameArgs, (), (title, first, middle, last, suffix))

struct UpdateArgs : EntryArgs {
  Text canonical_value;
  std::optional<std::vector<std::string>> aliases;  // to add
  Text description;                                 // a blank one clears it
  std::optional<NameArgs> name;
};
BOOST_DESCRIBE_STRUCT(UpdateArgs, (EntryArgs), (canonical_value, aliases, description, name))

Text trimmed_or_none(const Text& typed) {
  return typed && !text::is_blank(*typed) ? Text(text::trim(*typed)) : std::nullopt;
}

// A part that is absent or blank becomes none, and no earlier part is filled in: typing only a
// last name gives a name with just that part.
PersonName typed_name(const NameArgs& name) {
  return {trimmed_or_none(name.title), trimmed_or_none(name.first),  trimmed_or_none(name.middle),
          trimmed_or_none(name.last),  trimmed_or_none(name.suffix), /*sure=*/true};
}

// A description may be sent to a model, so the names in it must become entries first.
struct DescribedTerms {
  std::string text;
  std::vector<Span> spans;
  std::vector<std::string> never_replace;
};

// Returns none when there is no description or a blank one. The policy is read in a use of the
// connection of its own, so detection runs before dict_update opens its transaction and does not
// hold the connection meanwhile.
std::optional<DescribedTerms> detect_in_description(AppState& state, const UpdateArgs& args) {
  const Text description = trimmed_or_none(args.description);
  if (!description) return std::nullopt;
  const Policy policy = state.with_conn(
      [&](db::Connection& conn) { return settings::effective_policy_of(conn, args.workspace_id); });
  // The spans refer to this canonical text and not to what was typed, so the two travel together
  // to tokenize.
  const std::string text = lexicon::canonical(*description);
  auto detector = state.detector();
  return DescribedTerms{text, dict::detect(text, policy, detector, state.sensitivity()),
                        policy.never_replace};
}

// An alias that this or another entry holds already stays where it is.
void offer_alias(db::Connection& conn, const EntryArgs& entry, std::string_view value) {
  const std::string key = lexicon::value_key(value);
  // A value that leaves no key has nothing to be matched by and is skipped without an error.
  if (key.empty() || db::entity::find_by_value_key(conn, entry.workspace_id, key)) return;
  dict::assign::add_alias(conn, entry.workspace_id, entry.entity_id, value, AliasSource::User);
}

void change_value(db::Connection& conn, const EntryArgs& entry, std::string_view value) {
  if (lexicon::value_key(value).empty())
    throw AppError("dict.empty_value", "A dictionary entry needs a value.");
  // Read before the new value is stored, because the comparison and the title below need the old
  // entry.
  const Entity before = db::entity::require(conn, entry.workspace_id, entry.entity_id);
  db::entity::set_canonical_value(conn, entry.workspace_id, entry.entity_id, value);

  // The page sends the value with every edit, and an unchanged one must not undo corrected name parts.
  if (before.type == EntityType::Person && before.canonical_value != text::trim(value)) {
    PersonName name = dict::names::parse(value);
    // A title is kept when the new value brings none: with "Dr." stored, a change to "Ann Leigh"
    // still has "Dr.".
    if (!name.title && before.name) name.title = before.name->title;
    db::entity::set_name(conn, entry.workspace_id, entry.entity_id, name);
  }
  offer_alias(conn, entry, value);
}

// Applies only the fields that are present. The order matters: change_value may store name parts
// parsed from the value, and name parts typed by the user come last so that they win. The view is
// built at the end, inside the transaction, and so shows all the changes.
EntityView dict_update(AppState& state, const UpdateArgs& args) {
  const auto terms = detect_in_description(state, args);
  return state.with_conn([&](db::Connection& conn) {
    return conn.transaction([&] {
      if (args.canonical_value) change_value(conn, args, *args.canonical_value);
      // Tests for presence, not content, so a blank description still gets here although detection
      // returned no terms for it.
      if (args.description)
        db::entity::set_description(conn, args.workspace_id, args.entity_id, *args.description);
      if (terms)
        dict::tokenize::tokenize(conn, args.workspace_id, terms->text, terms->spans, terms->never_replace);
      if (args.aliases) {
        for (const std::string& alias : *args.aliases) offer_alias(conn, args, alias);
      }
      if (args.name) db::entity::set_name(conn, args.workspace_id, args.entity_id, typed_name(*args.name));
      return one_view(conn, args.workspace_id, args.entity_id);
    });
  });
}

struct SplitArgs : EntryArgs {
  std::string value;
};
BOOST_DESCRIBE_STRUCT(SplitArgs, (EntryArgs), (value))

EntityView dict_split(AppState& state, const SplitArgs& args) {
  return state.with_conn([&](db::Connection& conn) {
    const Entity own = dict::people::split(conn, args.workspace_id, args.entity_id, args.value);
    // The view is of the entry that the split returned, looked up by its own id, not by the id in
    // the arguments.
    return one_view(conn, args.workspace_id, own.id);
  });
}

struct RedactArgs : WorkspaceArgs {
  std::string value;
  // A request that names no type makes a custom entry.
  EntityType type = EntityType::Custom;
};
BOOST_DESCRIBE_STRUCT(RedactArgs, (WorkspaceArgs), (value, type))

struct Linked {
  std::string entity_id;
  std::string token;
};
BOOST_DESCRIBE_STRUCT(Linked, (), (entity_id, token))

Linked dict_redact(AppState& state, const RedactArgs& args) {
  const Entity entity = state.with_conn([&](db::Connection& conn) {
    return workspaces::redact_value(conn, args.workspace_id, args.value, args.type);
  });
  return {entity.id, entity.token};
}

// Takes value and type from RedactArgs; the entry to link to may be left out, and link_name then
// gets none.
struct LinkNameArgs : RedactArgs {
  Text entity_id;
};
BOOST_DESCRIBE_STRUCT(LinkNameArgs, (RedactArgs), (entity_id))

Linked dict_link_name(AppState& state, const LinkNameArgs& args) {
  const Entity entity = state.with_conn([&](db::Connection& conn) {
    return dict::assign::link_name(conn, args.workspace_id, args.value, args.type, args.entity_id);
  });
  return {entity.id, entity.token};
}

struct NeverReplaced {
  std::vector<std::string> never_replace;
};
BOOST_DESCRIBE_STRUCT(NeverReplaced, (), (never_replace))

// Without `values`, every form of the entry.
struct NeverReplaceArgs : EntryArgs {
  std::optional<std::vector<std::string>> values;
};
BOOST_DESCRIBE_STRUCT(NeverReplaceArgs, (EntryArgs), (values))

NeverReplaced dict_never_replace(AppState& state, const NeverReplaceArgs& args) {
  return {state.with_conn([&](db::Connection& conn) {
    // An empty list counts as given and does not stand for the whole entry; only an absent one
    // does.
    if (args.values)
      return workspaces::never_replace_values(conn, args.workspace_id, args.entity_id, *args.values);
    return workspaces::never_replace_entry(conn, args.workspace_id, args.entity_id);
  })};
}

// Retires the entry rather than erasing it, unlike dict_delete_all below.
void dict_delete(AppState& state, const EntryArgs& args) {
  state.with_conn(
      [&](db::Connection& conn) { dict::assign::retire(conn, args.workspace_id, args.entity_id); });
}

struct DeletedAll {
  size_t erased = 0;
};
BOOST_DESCRIBE_STRUCT(DeletedAll, (), (erased))

DeletedAll dict_delete_all(AppState& state, const WorkspaceArgs& args) {
  return {state.with_conn([&](db::Connection& conn) {
    // One transaction covers both steps, so the chats are not left rewritten if erasing fails. The
    // chats come first, while the entries are still there to be read.
    return conn.transaction([&] {
      // A workspace that no longer exists has no chats left to rewrite, and nothing to erase.
      if (db::workspace::get(conn, args.workspace_id)) dict::forget_all_in_chats(conn, args.workspace_id);
      return db::entity::erase_all(conn, args.workspace_id, ids::now());
    });
  })};
}

}

// The names given here are what a caller must send to reach each handler, so renaming one breaks
// its callers.
void add_dict_commands(Dispatcher& dispatcher) {
  dispatcher.add("dict_list", dict_list);
  dispatcher.add("dict_update", dict_update);
  dispatcher.add("dict_split", dict_split);
  dispatcher.add("dict_redact", dict_redact);
  dispatcher.add("dict_link_name", dict_link_name);
  dispatcher.add("dict_never_replace", dict_never_replace);
  dispatcher.add("dict_delete", dict_delete);
  dispatcher.add("dict_delete_all", dict_delete_all);
}

}
