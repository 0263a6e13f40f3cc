/*
 * Files people under keys made from their names, so that a written name is compared only with
 * those who share a key with it. `add` and `remove` walk the same shelves through `each_shelf`,
 * which also notes the words whose partial names need another look. `candidates` turns a written
 * name into keys, nicknames included, gathers people from those shelves and tests them with
 * `fits`. `take_merges` uses up the noted words and pairs partial names with the one full name
 * they fit.
 */
#include "dict/tokenize/known_people.h"

#include "base/lists.h"
#include "dict/names/names.h"
#include "lexicon/keys.h"

namespace quelmor::dict::tokenize {
namespace {

using names::NameKeys;
using Keys = std::vector<std::string>;

void push_once(Keys& keys, std::string_view key) {
  if (!lists::contains(keys, key)) keys.emplace_back(key);
}

Keys first_and_last(const NameKeys& name) {
  Keys keys;
  // `last` and `last_word` may have the same key; without the check for repeats the person would
  // stand twice on one shelf.
  for (const auto* part : {&name.first, &name.last, &name.last_word}) {
    if (*part) push_once(keys, (*part)->key);
  }
  return keys;
}

// Whoever is consistent with the name is filed under one of these.
Keys related_words(const NameKeys& name) {
  Keys keys = first_and_last(name);
  if (name.first) {
    for (std::string_view nickname : name.first->nicknames) push_once(keys, nickname);
  }
  return keys;
}

// Reads the last word unchecked, so both callers ask `is_full()` first.
std::string full_key(std::string_view first, const NameKeys& name) {
  return text::concat(first, ' ', name.last_word->key);
}

// The same for a full name, which can only denote another.
Keys related_full_names(const NameKeys& name) {
  Keys keys{full_key(name.first->key, name)};
  // Repeated keys do no harm here, since `collect` skips people it has already found.
  for (std::string_view nickname : name.first->nicknames) keys.push_back(full_key(nickname, name));
  return keys;
}

// Two full names with middle names agree only if their first middle names do: by letter where either is an
// initial, else by name or nickname. So a full name is also filed under its first middle name, and a name
// with a middle name looks only where an agreeing one can be.
std::string without_middle(std::string_view full) {
  return text::concat(full, "|");
}

std::string with_initial(std::string_view full, const NameKeys::Part& middle) {
  // A middle name without a letter counts as 0, both when filing and when asking, so that the two
  // sides build the same key.
  return text::concat(full, "|.", static_cast<uint32_t>(middle.letter.value_or(0)));
}

std::string with_spelled_letter(std::string_view full, const NameKeys::Part& middle) {
  return text::concat(full, "|*", static_cast<uint32_t>(middle.letter.value_or(0)));
}

std::string with_spelled(std::string_view full, std::string_view middle_key) {
  return text::concat(full, "|=", middle_key);
}

// A spelled middle name goes on two shelves: `|=` for questions that spell it and `|*` for those
// that give only an initial. Without the second, "Ann Q. Lee" would not find Ann Quinn Lee.
Keys middle_shelves_of(std::string_view full, const NameKeys& name) {
  if (name.middles.empty()) return {without_middle(full)};
  const NameKeys::Part& middle = name.middles.front();
  if (middle.is_initial) return {with_initial(full, middle)};
  return {with_spelled(full, middle.key), with_spelled_letter(full, middle)};
}

// The asking side of `middle_shelves_of`; change the two together. A question reads either `|*` or
// `|=`, so nobody turns up twice for one full key.
Keys middle_shelves_agreeing_with(std::string_view full, const NameKeys::Part& middle) {
  Keys keys{without_middle(full), with_initial(full, middle)};
  if (middle.is_initial) {
    keys.push_back(with_spelled_letter(full, middle));
  } else {
    keys.push_back(with_spelled(full, middle.key));
    for (std::string_view nickname : middle.nicknames) push_once(keys, with_spelled(full, nickname));
  }
  return keys;
}

void sort_by_age(auto& people) {
  // `unique` drops only neighbours, so repeats must first be sorted next to each other, which
  // relies on entries having distinct orders.
  std::ranges::sort(people, {}, [](const auto* person) { return person->entry->order; });
  people.erase(std::ranges::unique(people).begin(), people.end());
}

}

void KnownPeople::add(const Entry& entry) {
  const PersonName name = names::person_name(entry.entity);
  Person person{&entry, name, name.sure, lexicon::value_key(entry.entity.canonical_value)};
  // For an unsure name it is open which word is the first name, so the person is filed under each
  // word.
  person.word_keys =
      name.sure ? first_and_last(person.name) : lists::map(names::words(name), lexicon::value_key);
  for (const std::string& form : entry.forms) {
    if (const PersonName written = names::parse(form); written.last) person.forms.emplace_back(written);
  }
  // The shelves keep pointers to the stored person. They stay valid as the map grows, because an
  // `unordered_map` does not move its elements when it rehashes.
  const Person& stored = people_.emplace(&entry, std::move(person)).first->second;
  each_shelf(stored, [&](auto& shelf) { shelve(shelf, Filed{&entry, &stored}); });
}

void KnownPeople::remove(const Entry& entry) {
  // The extracted node keeps the person alive until the last shelf has let go of it. The entry
  // must have been added, or there is no person to read.
  const auto person = people_.extract(&entry);
  each_shelf(person.mapped(), [&](auto& shelf) { unshelve(shelf, entry); });
}

// Adding and removing both come through here, so a person leaves exactly the shelves they were put
// on. Emptied shelves stay in the maps.
void KnownPeople::each_shelf(const Person& person, auto visit) {
  const bool full = person.name.is_full();
  if (full) {
    const std::string key = full_key(person.name.first->key, person.name);
    visit(full_by_name_[key]);
    for (const std::string& shelf : middle_shelves_of(key, person.name)) visit(full_by_middle_[shelf]);
  }
  for (const std::string& key : person.word_keys) visit((full ? full_by_word_ : partial_by_word_)[key]);

  // A full name touches partial names under its nicknames too. Where no partial name has used a
  // word yet nothing is noted, and nothing is lost: a partial name added later notes its own
  // words, as `visit` has just made their shelves.
  for (const std::string& key : full ? related_words(person.name) : person.word_keys) {
    if (partial_by_word_.contains(key)) changed_words_.insert(key);
  }
}

bool KnownPeople::fits(const NameKeys& name, const Person& person) {
  // An unsure person answers only to a lone first name, which may be any of their words.
  if (!person.sure) return name.is_first_only() && lists::contains(person.word_keys, name.first->key);
  // A full name does not fit someone known by part of a name: "Ann Lee" is not taken for a person
  // known only as Lee. A single clashing form is enough to refuse.
  return names::consistent(name, person.name) && (!name.is_full() || person.name.is_full()) &&
         std::ranges::none_of(person.forms, [&](const NameKeys& form) { return names::clash(form, name); });
}

bool KnownPeople::rules_out(const Entry& entry, const NameKeys& name) const {
  const auto person = people_.find(&entry);
  // An entry that is not among these people is never ruled out.
  return person != people_.end() && !fits(name, person->second);
}

void KnownPeople::collect(const Shelves& shelves, const Keys& keys, size_t most,
                          std::vector<const Person*>& found, auto wanted) {
  for (const std::string& key : keys) {
    const auto shelf = shelves.find(key);
    if (shelf != shelves.end()) collect(shelf->second, most, found, wanted);
  }
}

void KnownPeople::collect(std::span<const Filed> shelf, size_t most, std::vector<const Person*>& found,
                          auto wanted) {
  for (const Filed& filed : shelf) {
    // `found` is shared between calls, so `most` limits them together, and the shelves asked first
    // have the first claim to the places.
    if (found.size() == most) return;
    if (wanted(*filed.person) && !lists::contains(found, filed.person)) found.push_back(filed.person);
  }
}

std::vector<KnownPeople::Filed> KnownPeople::full_names_agreeing(const std::string& full,
                                                                 const NameKeys& name) const {
  std::vector<Filed> agreeing;
  for (const std::string& key : middle_shelves_agreeing_with(full, name.middles.front())) {
    if (const auto shelf = full_by_middle_.find(key); shelf != full_by_middle_.end())
      lists::append(agreeing, shelf->second);
  }
  // In the order of the whole shelf, so that the first few found are the same.
  std::ranges::sort(agreeing, {}, [](const Filed& filed) { return filed.entry->order; });
  return agreeing;
}

std::vector<const Entity*> KnownPeople::candidates(std::string_view written, size_t most) const {
  const NameKeys name = names::parse(written);
  const std::string key = lexicon::value_key(written);
  const auto wanted = [&](const Person& person) { return fits(name, person) && person.value_key != key; };

  std::vector<const Person*> found;
  // Without a middle name in the question there is nothing to tell namesakes apart by, so the
  // whole shelf is read.
  if (name.is_full() && name.middles.empty()) {
    collect(full_by_name_, related_full_names(name), most, found, wanted);
  } else if (name.is_full()) {
    for (const std::string& full : related_full_names(name)) {
      collect(full_names_agreeing(full, name), most, found, wanted);
    }
  } else {
    const Keys words = related_words(name);
    collect(full_by_word_, words, most, found, wanted);
    collect(partial_by_word_, words, most, found, wanted);
  }
  // Sorting comes after the limit: it orders those found and does not choose among them.
  sort_by_age(found);
  return lists::map(found, [](const Person* person) { return &person->entry->entity; });
}

std::vector<KnownPeople::Merge> KnownPeople::take_merges() {
  std::vector<const Person*> partials;
  // The words are cleared as they are read, so a partial name is not looked at again until one of
  // its words is noted anew.
  for (const std::string& word : std::exchange(changed_words_, {})) {
    for (const Filed& filed : partial_by_word_[word]) partials.push_back(filed.person);
  }
  sort_by_age(partials);

  std::vector<Merge> merges;
  for (const Person* partial : partials) {
    const Entity& entity = partial->entry->entity;
    if (entity.kept_apart || entity.canonical_value.empty()) continue;
    std::vector<const Person*> fitting;
    // Two are enough to know that the name is ambiguous: "Ann" beside Ann Lee and Ann Berg stops
    // at the second and gives no merge.
    collect(full_by_word_, related_words(partial->name), 2, fitting,
            [&](const Person& full) { return full.sure && fits(partial->name, full); });
    if (fitting.size() == 1) merges.push_back({&entity, &fitting[0]->entry->entity});
  }
  return merges;
}

}
