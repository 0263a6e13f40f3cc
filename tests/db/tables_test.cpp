/*
 * Tests the table functions for documents, passages, vectors, entities, folder links and policies
 * against a real vault file. Most tests fill the fixture's vault through the helpers below, change
 * it, and compare what searches or remembered lists return with what the tables now hold. Several
 * open the same file a second time, either to write from another connection or to let opening it
 * migrate tables that were first put back to an earlier shape. Ids are short and regular, so that
 * expected results can be written out by hand.
 */
#include "base/ids.h"
#include "base/lists.h"
#include "base/text.h"
#include "db/chunk.h"
#include "db/conversation.h"
#include "db/document.h"
#include "db/embedding.h"
#include "db/entity.h"
#include "db/entity_usage.h"
#include "db/folder.h"
#include "db/message.h"
#include "support/test_vault.h"

namespace quelmor {
namespace {

using db::entity::Usage;
using testing::FloatNear, testing::Pair, testing::UnorderedElementsAreArray;

class TablesTest : public test::VaultTest {
 protected:
  // A passage's id is the document's with its ordinal.
  void add_document(const std::string& id, const std::vector<std::string>& passages,
                    const std::string& workspace) {
    db::document::insert(conn, {.id = id, .workspace_id = workspace});
    // Ordinals start at 0, so document "a" with two passages gets "a0" and "a1". Tests rely on
    // this form when they take the document or the ordinal back out of an id by its position.
    for (uint32_t ordinal = 0; const std::string& passage : passages) {
      db::chunk::insert(conn,
                        {text::concat(id, ordinal), id, workspace, ordinal, std::nullopt, passage, passage});
      ++ordinal;
    }
  }

  // Each call makes a new conversation with one message, and both share the id. A nullopt for sent
  // stores a message that has only its real text.
  void add_chat(const std::string& real, std::optional<std::string> sent) {
    const std::string id = ids::new_id();
    db::conversation::insert(conn, {.id = id, .workspace_id = workspace_id});
    db::message::insert(conn, {id, id, workspace_id, Role::User, real, std::move(sent)});
  }

  // The name is its id, its value, its alias and its form.
  void add_person(const std::string& name, std::optional<std::string> merged_into = std::nullopt) {
    // Numbers are handed out in the order of the calls, so the first person added to a fresh
    // workspace is PERSON_1.
    const uint32_t n = db::entity::next_number(conn, workspace_id, EntityType::Person);
    db::entity::insert(conn, {.id = name,
                              .workspace_id = workspace_id,
                              .type = EntityType::Person,
                              .n = n,
                              .token = text::concat("PERSON_", n),
                              .canonical_value = name,
                              .name = PersonName{.first = name},
                              .merged_into = merged_into});
    // The alias key is the name exactly as given, not lower-cased. The rekeying test needs this:
    // it starts from the keys "ann", "ANN" and "Bob".
    db::entity::insert_alias(conn, {name, workspace_id, name, name});
    db::entity::add_form(conn, workspace_id, name, name, text::lower);
  }

  std::vector<std::string> passages_holding(std::string_view question) {
    return lists::map(db::chunk::holding(conn, workspace_id, question), &db::chunk::Hit::chunk_id);
  }
};

TEST_F(TablesTest, SearchFindsStemsInThisWorkspaceOnlyAndTakesOperatorsAsWords) {
  db::workspace::insert(conn, {.id = "other"});
  add_document("a", {"The payment is late.", "Her résumé"}, workspace_id);
  add_document("b", {"A payment elsewhere."}, "other");

  EXPECT_THAT(passages_holding("What about PAYMENTS?"), ElementsAre("a0"));
  // Quotes, brackets, NOT, NEAR and the star would be operators in a full-text query; here they
  // must neither fail nor steer the search. The plain "resume" also finds "résumé".
  EXPECT_THAT(passages_holding(R"(resume" NOT (x* NEAR:)"), ElementsAre("a1"));
  // The first passage holds "is", yet nothing is found: such common words do not count as search
  // terms.
  EXPECT_THAT(passages_holding("Is it a PDF?"), IsEmpty());
  // Terms come back in small letters, sorted and once each. "Don't" splits at its apostrophe and
  // leaves "don", without the "t", while "a1" is kept although it is short.
  EXPECT_THAT(db::chunk::query_terms("Don't sign A1, don't!"), ElementsAre("a1", "don", "sign"));
}

TEST_F(TablesTest, OneSearchTellsWhichTermsEachPassageOfTheWorkspaceHolds) {
  // Ids that read as one word of the index once their hyphens go.
  db::workspace::insert(conn, {.id = "a-1"});
  db::workspace::insert(conn, {.id = "a1"});
  add_document("x", {"The payment is late.", "Paid late", "Nothing here"}, "a-1");
  add_document("y", {"A late payment."}, "a1");

  // Matches name terms by their position in this list: 0 is late, 1 is paid, 2 is payment. "The
  // payment is late." therefore gives 0 and 2, and "Paid late" gives 0 and 1.
  const std::vector<std::string> terms{"late", "paid", "payment"};
  const auto found = [&](std::string_view workspace) {
    std::map<std::string, decltype(db::chunk::Match::terms)> found;
    for (auto& match : db::chunk::matching(conn, workspace, terms).passages)
      found[match.passage->chunk_id] = match.terms;
    return found;
  };
  // "Nothing here" holds none of the terms and is left out altogether, not listed with an empty
  // set.
  EXPECT_THAT(found("a-1"), ElementsAre(Pair("x0", ElementsAre(0, 2)), Pair("x1", ElementsAre(0, 1))));
  EXPECT_THAT(found("a1"), ElementsAre(Pair("y0", ElementsAre(0, 2))));
  EXPECT_THAT(found(workspace_id), IsEmpty());
}

TEST_F(TablesTest, TheRememberedNamesFollowEveryChange) {
  const auto names = [&] {
    return lists::map(db::document::names(conn, workspace_id), &db::document::Named::id);
  };
  add_document("old", {}, workspace_id);
  EXPECT_THAT(names(), ElementsAre("old"));

  // 'z' sorts above any date written in digits, and "old" is then listed before "new".
  conn.execute("UPDATE document SET created_at = 'z' WHERE id = 'old'");
  add_document("new", {}, workspace_id);
  EXPECT_THAT(names(), ElementsAre("old", "new"));

  // Inside the transaction the list must already lack "old", and after the rollback it must hold
  // it again. A list remembered from within the transaction would be wrong once that is undone.
  EXPECT_ANY_THROW(conn.transaction([&] {
    db::document::remove(conn, workspace_id, "old");
    EXPECT_THAT(names(), ElementsAre("new"));
    throw std::runtime_error("rolled back");
  }));
  EXPECT_THAT(names(), ElementsAre("old", "new"));

  // This opens the same file on a second connection. Its removal must reach the list that conn
  // remembers, although conn itself wrote nothing.
  const vault::Vault again =
      vault::open_as(folder / "test.vault", SecretString(test::kPassphrase), test::kCheapCosts);
  db::document::remove(again.conn(), workspace_id, "new");
  EXPECT_THAT(names(), ElementsAre("old"));
}

TEST_F(TablesTest, ADeletedDocumentLeavesNoWordsAndNoCachedVectors) {
  const auto cached_ids = [&] {
    return lists::map(*db::embedding::all_cached(conn, workspace_id, "m"),
                      &db::embedding::Embedded::chunk_id);
  };
  add_document("old", {"zanzibar"}, workspace_id);
  db::embedding::insert(conn, workspace_id, "old0", "m", std::array{1.f, -2.f});
  EXPECT_THAT(cached_ids(), ElementsAre("old0"));
  EXPECT_EQ(db::embedding::all_cached(conn, workspace_id, "m"),
            db::embedding::all_cached(conn, workspace_id, "m"));
  // Values are rounded to steps of the largest one. With 2 spread over 127 steps, a step is about
  // 0.0157 and the rounding error at most half of that, about 0.008, so 1 is compared within 0.01
  // while -2, the largest, comes back exactly.
  EXPECT_THAT(db::embedding::all(conn, workspace_id, "m").at(0).vector.floats(),
              ElementsAre(FloatNear(1.f, 0.01f), -2.f));

  db::document::remove(conn, workspace_id, "old");
  add_document("new", {"timbuktu", "later"}, workspace_id);
  db::embedding::insert(conn, workspace_id, "new0", "m", std::array{3.f});

  EXPECT_THAT(cached_ids(), ElementsAre("new0")) << "the same count and the same rowid as before";
  // Only "new0" was given a vector, so "new1" is the one still missing. Passages of the removed
  // document must not be counted.
  EXPECT_EQ(db::embedding::count_missing(conn, workspace_id, "m"), 1u);
  EXPECT_THAT(db::embedding::missing(conn, workspace_id, "m", 64), ElementsAre(Field(&Chunk::id, "new1")));
  EXPECT_THAT(conn.query("SELECT text_real FROM chunk_fts").all<std::string>(),
              ElementsAre("timbuktu", "later"));
}

// As a vault opens, its vectors are read into the cache a few at a time, between other work. A write that
// comes between two steps, by any connection, starts the reading again: the list cached is the one that a
// search would read, in its order.
TEST_F(TablesTest, VectorsReadInStepsAreTheListThatASearchReads) {
  const auto ids = [](const std::vector<db::embedding::Embedded>& vectors) {
    return lists::map(vectors, &db::embedding::Embedded::chunk_id);
  };
  // Reads at most two vectors and returns true once the workspace's list is complete.
  const auto step = [&](std::string_view workspace) {
    return db::embedding::cache_some(conn, workspace, "m", 2);
  };
  add_document("a", {"one", "two", "three", "four", "five"}, workspace_id);
  db::workspace::insert(conn, {.id = "other"});
  add_document("b", {"elsewhere"}, "other");
  // The order is deliberately not that of the ids: lists follow the order in which vectors were
  // first stored, so "a3" stays in front, even after its vector is replaced below.
  for (const std::string id : {"a3", "a0", "a1", "a2"})
    db::embedding::insert(conn, workspace_id, id, "m", std::array{1.f});
  // A vector of another model does not belong to the list for "m", so that list has four vectors
  // at this point.
  db::embedding::insert(conn, workspace_id, "a4", "x", std::array{1.f});
  db::embedding::insert(conn, "other", "b0", "m", std::array{1.f});
  EXPECT_EQ(db::embedding::newest_indexed(conn)->workspace_id, "other");

  EXPECT_FALSE(step(workspace_id));
  const vault::Vault again =
      vault::open_as(folder / "test.vault", SecretString(test::kPassphrase), test::kCheapCosts);
  // These two writes come from the other connection after two vectors were read. One changes a
  // vector already read and one adds a fifth.
  db::embedding::insert(again.conn(), workspace_id, "a3", "m", std::array{2.f});
  db::embedding::insert(again.conn(), workspace_id, "a4", "m", std::array{3.f});
  // Starting again, five vectors take steps of two, two and one, so the third step is the first to
  // return true. Had the reading gone on from where it was, three would have been left and the
  // second step would have finished.
  EXPECT_FALSE(step(workspace_id));
  EXPECT_FALSE(step(workspace_id));
  EXPECT_TRUE(step(workspace_id));
  EXPECT_TRUE(step("other")) << "a list is cached";
  const auto cached = db::embedding::all_cached(conn, workspace_id, "m");

  // A search that comes before the reading is done reads the rest.
  db::embedding::forget_cached(conn);
  // This step leaves the reading unfinished on purpose, so that all_cached below has to complete
  // it.
  EXPECT_FALSE(step(workspace_id));
  EXPECT_EQ(ids(*db::embedding::all_cached(conn, workspace_id, "m")), ids(*cached));
  EXPECT_THAT(ids(*cached), ElementsAre("a3", "a0", "a1", "a2", "a4"));
  EXPECT_EQ(ids(*cached), ids(db::embedding::all(conn, workspace_id, "m")));
  EXPECT_THAT(cached->front().vector.floats(), ElementsAre(2.f)) << "read again after it changed";
}

// A vector names its passage's document, so that reading them looks up no passage. Those that a vault stored
// before name none: they still read with their documents, and are named a few at a time, keeping their order
// and values across a reopen.
TEST_F(TablesTest, VectorsStoredWithoutTheirDocumentsReadAlikeAndAreNamedInSteps) {
  // Reads from the table, where the next helper goes through the cache. Both give tuples of
  // passage, document and values, so that the two can be compared with the same stored list.
  const auto listed = [&](db::Connection& on) {
    return lists::map(db::embedding::all(on, workspace_id, "m"), [](const db::embedding::Embedded& e) {
      return std::tuple(e.chunk_id, e.document_id, e.vector.floats());
    });
  };
  const auto cached = [&](db::Connection& on) {
    return lists::map(*db::embedding::all_cached(on, workspace_id, "m"),
                      [](const db::embedding::Embedded& e) {
                        return std::tuple(e.chunk_id, e.document_id, e.vector.floats());
                      });
  };
  // Walks the vectors two at a time, passing back the last number returned as the place to go on
  // from, until nothing is returned. The result is the number of steps that found something to
  // look at.
  const auto name_all = [](db::Connection& on) {
    int steps = 0;
    int64_t after = 0;
    while (const auto last = db::embedding::name_documents_some(on, after, 2)) {
      after = *last;
      ++steps;
    }
    return steps;
  };
  add_document("a", {"one", "two", "three"}, workspace_id);
  add_document("b", {"four", "five"}, workspace_id);
  // The order is mixed so that one by id would show. The first value is the character code of the
  // ordinal's digit, 49 for "b1", which gives vectors with different ordinals different values.
  for (const std::string id : {"b1", "a0", "a2", "b0", "a1"})
    db::embedding::insert(conn, workspace_id, id, "m", std::array{float(id[1]), -1.f});
  // Replacing a vector keeps its place, so "a2" is still third in the list.
  db::embedding::insert(conn, workspace_id, "a2", "m", std::array{5.f, 1.f});
  const auto stored = listed(conn);
  ASSERT_THAT(stored, SizeIs(5));
  // Storing rounds the values, so the expected ones take the same way through Compact instead of
  // being compared with 5 and 1 directly.
  EXPECT_EQ(stored.at(2), std::tuple(std::string("a2"), std::string("a"),
                                     db::embedding::Compact::of(std::array{5.f, 1.f}).floats()));
  EXPECT_EQ(name_all(conn), 0) << "nothing to name in a vault made so";

  // As the vault stood before: its vectors named no document.
  conn.execute("ALTER TABLE chunk_embedding DROP COLUMN document_id");
  conn.execute("PRAGMA user_version = 20");
  const vault::Vault older =
      vault::open_as(folder / "test.vault", SecretString(test::kPassphrase), test::kCheapCosts);
  db::Connection& opened = older.conn();
  EXPECT_EQ(listed(opened), stored);
  EXPECT_EQ(cached(opened), stored);
  // The same values are written again, '1' being the ordinal's digit in "a1", so the list must not
  // change even though the row was rewritten halfway through.
  db::embedding::insert(opened, workspace_id, "a1", "m", std::array{float('1'), -1.f});

  EXPECT_EQ(name_all(opened), 3) << "five to look at, two at a time";
  EXPECT_EQ(opened.query("SELECT COUNT(*) FROM chunk_embedding WHERE document_id IS NULL").one<int>(), 0);
  EXPECT_EQ(listed(opened), stored);
  EXPECT_EQ(name_all(opened), 0) << "once all are named, none is looked at again";

  const vault::Vault again =
      vault::open_as(folder / "test.vault", SecretString(test::kPassphrase), test::kCheapCosts);
  EXPECT_EQ(cached(again.conn()), stored);
  db::document::remove(again.conn(), workspace_id, "b");
  // Documents are stored in the order b, a, a, b, a; without "b" the places 1, 2 and 4 remain.
  EXPECT_THAT(cached(again.conn()), ElementsAre(stored[1], stored[2], stored[4]));
}

// A search that finds many passages learns whose they are from the passages' own index, which holds the
// numbers that their words have in the full-text index; a vault whose index numbered them otherwise has them
// numbered again when it opens.
TEST_F(TablesTest, ASearchThatFindsManyPassagesTellsWhoseTheyAre) {
  db::workspace::insert(conn, {.id = "other"});
  add_document("o", {"rent"}, "other");
  add_document("d", std::vector<std::string>(300, "rent"), workspace_id);
  // Moves every other passage of "d" to a new number, so that it no longer agrees with its words
  // in the index. Adding 1000 to numbers that span about 300 cannot hit one in use.
  conn.execute("UPDATE chunk SET rowid = rowid + 1000 WHERE document_id = 'd' AND ordinal % 2 = 0");
  // The column has to go along with the version, because a later step adds it again when the vault
  // opens.
  conn.execute("ALTER TABLE chunk_embedding DROP COLUMN document_id");
  conn.execute("PRAGMA user_version = 19");

  const vault::Vault again =
      vault::open_as(folder / "test.vault", SecretString(test::kPassphrase), test::kCheapCosts);
  db::Connection& opened = again.conn();
  add_document("e", {"rent", "rent"}, workspace_id);
  const auto numbered_alike = [](db::Connection& on) {
    return on
        .query("SELECT COUNT(*) FROM chunk_fts f JOIN chunk c ON c.id = f.chunk_id AND c.rowid = f.rowid")
        .one<size_t>();
  };
  // The 303 are one passage of "o", 300 of "d" and two of "e". The join counts those whose numbers
  // agree, and the plain count below shows that the index holds no rows besides them.
  EXPECT_EQ(numbered_alike(opened), 303u);
  EXPECT_EQ(opened.query("SELECT COUNT(*) FROM chunk_fts").one<size_t>(), 303u);

  // All 302 passages of this workspace must come back, each with its own document, which is the
  // first letter of its id.
  const auto found = db::chunk::holding(opened, workspace_id, "rent");
  std::vector<std::string> expected;
  for (int i = 0; i < 300; ++i) expected.push_back(text::concat("d", i));
  expected.insert(expected.end(), {"e0", "e1"});
  EXPECT_THAT(lists::map(found, &db::chunk::Hit::chunk_id), UnorderedElementsAreArray(expected));
  for (const auto& [chunk_id, document_id] : found) EXPECT_EQ(document_id, chunk_id.substr(0, 1));

  // A passage added after the numbering was put right must be found as well, and the other
  // workspace must still see only its own.
  add_document("f", {"rent"}, workspace_id);
  EXPECT_THAT(lists::map(db::chunk::holding(opened, workspace_id, "rent"), &db::chunk::Hit::chunk_id),
              Contains("f0"));
  EXPECT_THAT(lists::map(db::chunk::holding(opened, "other", "rent"), &db::chunk::Hit::chunk_id),
              ElementsAre("o0"));
}

// A vector is stored as a byte a number and one scale; a vault's earlier vectors of 4-byte floats still read.
TEST_F(TablesTest, VectorsAreStoredCompactAndEarlierOnesStillRead) {
  const std::vector<float> exact{0.5f, -0.25f, 0.125f, -0.0625f, 0.8f};
  const auto stored = db::embedding::to_bytes(db::embedding::Compact::of(exact));
  // This makes 13 bytes, one over a multiple of four, whereas a vector of 4-byte floats is a
  // multiple of four long. The length can therefore tell the two forms apart.
  EXPECT_EQ(stored.size(), 5 + 4 + 3 + 1) << "the values, the scale, three bytes more and their count";
  const auto read = db::embedding::from_bytes(stored).floats();
  // Hands over the floats' own memory as bytes, the way earlier vaults stored them. They too are
  // held in the compact form after reading, so the same tolerance applies to them.
  const auto earlier = db::embedding::from_bytes(
      {reinterpret_cast<const uint8_t*>(exact.data()), exact.size() * sizeof(float)});
  ASSERT_THAT(read, SizeIs(exact.size()));
  for (size_t i = 0; i < exact.size(); ++i) {
    // The largest value, 0.8, is spread over 127 steps; rounding to the nearest is off by at most
    // half a step, which is 0.8 / 254 or about 0.003.
    EXPECT_NEAR(read[i], exact[i], 0.8f / 254) << i;
    EXPECT_NEAR(earlier.floats()[i], exact[i], 0.8f / 254) << i;
  }

  const struct {
    std::vector<uint8_t> bytes;
    // How many numbers must be read. In the last two entries, of nine bytes each, the final byte
    // says how many extra bytes stand before it: less that byte, the extra ones and four for the
    // scale, 9 leaves 1 with three extra and 3 with one. A blob that fits neither form gives an
    // empty vector, not an error.
    size_t numbers;
  } kBlobs[] = {
      {{}, 0},
      {{1, 2}, 0},           // no form: neither floats nor compact
      {{1, 0, 0, 0, 7}, 0},  // counts more bytes than it has
      {{5, 0, 0, 128, 63, 0, 0, 0, 3}, 1},
      {{1, 2, 3, 0, 0, 128, 63, 1, 1}, 3},
  };
  for (const auto& [bytes, numbers] : kBlobs) {
    EXPECT_EQ(db::embedding::from_bytes(bytes).size(), numbers) << bytes.size();
  }
  EXPECT_THAT(db::embedding::from_bytes(std::vector<uint8_t>{1, 2, 3, 0, 0, 128, 63, 1, 1}).floats(),
              ElementsAre(1, 2, 3));

  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A value that is not a number shows in the scale, so the vector stays recognisable as unusable
  // instead of turning into ordinary numbers.
  EXPECT_TRUE(std::isnan(db::embedding::Compact::of(std::vector{1.f, nan}).scale));
  // With all values zero the scale has no largest value to go by; dividing by it would give NaN
  // where zeros are expected.
  EXPECT_THAT(db::embedding::Compact::of(std::vector{0.f, 0.f}).floats(), ElementsAre(0, 0));
}

// The cached list is taken again without counting while nothing was written; any write, here or by another
// connection, and a rolled-back transaction that read it, make it be read anew.
TEST_F(TablesTest, TheCachedVectorsFollowEveryChange) {
  const auto cached_ids = [&](db::Connection& on) {
    return lists::map(*db::embedding::all_cached(on, workspace_id, "m"), &db::embedding::Embedded::chunk_id);
  };
  add_document("d", {"one", "two", "three"}, workspace_id);
  db::embedding::insert(conn, workspace_id, "d0", "m", std::array{1.f});
  EXPECT_THAT(cached_ids(conn), ElementsAre("d0"));

  db::embedding::insert(conn, workspace_id, "d1", "m", std::array{1.f});
  EXPECT_THAT(cached_ids(conn), UnorderedElementsAre("d0", "d1"));

  // The list is read inside the transaction, so one with three vectors may be cached there. After
  // the rollback it must not be handed out again.
  EXPECT_ANY_THROW(conn.transaction([&] {
    db::embedding::insert(conn, workspace_id, "d2", "m", std::array{1.f});
    EXPECT_THAT(cached_ids(conn), SizeIs(3));
    throw std::runtime_error("rolled back");
  }));
  EXPECT_THAT(cached_ids(conn), UnorderedElementsAre("d0", "d1"));

  const vault::Vault again =
      vault::open_as(folder / "test.vault", SecretString(test::kPassphrase), test::kCheapCosts);
  db::embedding::insert(again.conn(), workspace_id, "d2", "m", std::array{1.f});
  // conn wrote nothing since its last reading, so this list is right only if writes by other
  // connections are noticed too.
  EXPECT_THAT(cached_ids(conn), UnorderedElementsAre("d0", "d1", "d2"));
}

TEST_F(TablesTest, RetiringAndErasingReachMergedEntriesAndNeverFreeANumber) {
  add_person("Ann");
  add_person("Annie", "Ann");
  add_person("Bob");
  add_person("Bobby", "Bob");
  // Looking up a merged name leads to the entry it was merged into, not to its own.
  EXPECT_EQ(db::entity::find_by_value_key(conn, workspace_id, "Annie")->id, "Ann");

  // Both calls name only the entry that others were merged into; the checks below read the merged
  // ones to see that they were reached. Retiring stamps the time and keeps the value, while
  // erasing also clears the value and the name.
  db::entity::retire(conn, workspace_id, "Bob", "monday");
  db::entity::erase(conn, workspace_id, "Ann", "tuesday");

  const Entity erased = db::entity::require(conn, workspace_id, "Annie");
  EXPECT_TRUE(erased.canonical_value.empty() && !erased.name && erased.retired_at == "tuesday");
  const Entity retired = db::entity::require(conn, workspace_id, "Bobby");
  EXPECT_TRUE(retired.canonical_value == "Bobby" && retired.retired_at == "monday");
  EXPECT_THAT(db::entity::aliases_by_entity(conn, workspace_id), IsEmpty());
  EXPECT_THAT(db::entity::forms(conn, workspace_id), ElementsAre(Field(&db::entity::Form::value, "Bobby")));
  EXPECT_EQ(db::entity::erase_all(conn, workspace_id, "friday"), 2u);
  // The four people took the numbers 1 to 4, so the next is 5 although all of them are erased. A
  // number used again would let an old placeholder stand for somebody else.
  EXPECT_EQ(db::entity::next_number(conn, workspace_id, EntityType::Person), 5u);
  EXPECT_EQ(ERROR_OF(db::entity::retire(conn, "other", "Bob", "")).code, "dict.not_found");
}

TEST_F(TablesTest, RekeyingSkipsAKeyThatIsTaken) {
  for (const char* name : {"ann", "ANN", "Bob"}) add_person(name);
  // "ann" is already lower-case, so "ANN" cannot take that key and keeps its own, while "Bob"
  // becomes "bob". A clash must not stop the rekeying of the rest.
  db::entity::rekey(conn, workspace_id, text::lower);
  EXPECT_THAT(lists::map(db::entity::all_aliases(conn, workspace_id), &Alias::value_key),
              UnorderedElementsAre("ann", "ANN", "bob"));
}

TEST_F(TablesTest, UsesOfPlaceholdersAreCountedByConversationAndDocument) {
  add_document("a", {"[PERSON_1] and [PERSON_1.first]", "[PERSON_1]"}, workspace_id);
  add_document("b", {"[PERSON_10] [PERSONX1] [person_1]"}, workspace_id);
  add_chat("", "[PERSON_1.last]");
  add_chat("[PERSON_1] has 50% of ACME Ltd", std::nullopt);

  // Document "a" has three placeholders of PERSON_1 in two passages and still counts once.
  // PERSON_10 is a token of its own, found in a document but in no conversation.
  EXPECT_EQ(db::entity::usage_all(conn, workspace_id),
            (db::entity::UsageMap{{"PERSON_1", {1, 1}}, {"PERSON_10", {0, 1}}}));
  EXPECT_EQ(db::entity::usage(conn, workspace_id, "PERSON_1"), (Usage{1, 2}));
  db::entity::UsageScan scan(conn, workspace_id, "a");
  // The scan works in steps, and its findings are read only after step() returns true.
  while (!scan.step(conn)) {
  }
  EXPECT_THAT(scan.found().tokens, ElementsAre("PERSON_1"));
  EXPECT_EQ(scan.found().elsewhere.at("PERSON_1"), (Usage{1, 1}));
  // Case is ignored and a percent sign is an ordinary character: as a wildcard, "5%" would match
  // the "50%" in the message. An empty value finds nothing, although every text contains it.
  for (auto [value, found] : {std::pair{"Acme", true}, {"50%", true}, {"5%", false}, {"", false}}) {
    EXPECT_EQ(db::entity::in_legacy_messages(conn, workspace_id, {.canonical_value = value}), found) << value;
  }
}

TEST_F(TablesTest, AFolderLinkKeepsItsLastCheckWhenItMoves) {
  db::folder::set(conn, workspace_id, "/a", true);
  db::folder::mark_checked(conn, workspace_id, "monday");
  // Setting a link again replaces the path and the choice about copies but must leave the time of
  // the last check alone.
  db::folder::set(conn, workspace_id, "/b", false);
  EXPECT_EQ(json::write(db::folder::get(conn, workspace_id)),
            R"({"path":"/b","keep_copies":false,"checked_at":"monday"})");
}

TEST_F(TablesTest, AStoredPolicyIsReadByItsRulesAndWrittenWhole) {
  // Leaves out retention_days and describe_tokens, which may be missing and then read as no value
  // and as true. The repeated "x" shows that category names are kept as they are found, unknown or
  // not.
  constexpr std::string_view kRequired =
      R"("allowed_providers":[],"local_only":false,"tier_ceiling":1,"hosted_tools":"none",)"
      R"("detection_categories":["x","x"],"always_replace":[],"never_replace":[],"memory_extraction":true)";
  // Writes the text straight into the row, past any check made when a policy is saved, and reads
  // it back through the table's own function.
  const auto stored = [&](std::string_view policy) {
    conn.execute("UPDATE workspace SET policy = ?2 WHERE id = ?1", workspace_id, policy);
    return db::workspace::require(conn, workspace_id).policy;
  };
  const Policy read = stored(text::concat("{", kRequired, R"(,"unknown":{"a":1}})"));
  EXPECT_EQ(read.retention_days, std::nullopt);
  EXPECT_TRUE(read.describe_tokens);
  // The unknown field is gone, the absent retention_days is not written, and describe_tokens now
  // stands there with the value it was read as.
  EXPECT_EQ(json::write(read), text::concat("{", kRequired, R"(,"describe_tokens":true})"));

  // Each entry is added after a complete policy, so most of them repeat a field.
  // "local_only":false is valid by itself and is refused for the repetition; retention_days occurs
  // once and is refused for its fraction.
  for (std::string_view unreadable :
       {R"("tier_ceiling":256)", R"("tier_ceiling":-1)", R"("hosted_tools":"Web_search")",
        R"("local_only":false)", R"("retention_days":1.5)", R"("allowed_providers":[{"region":"eu"}])"}) {
    EXPECT_EQ(ERROR_OF(stored(text::concat("{", kRequired, ",", unreadable, "}"))).message,
              "A workspace policy could not be read.")
        << unreadable;
  }
  // The last unreadable policy is still stored, and that one row makes the whole listing fail.
  EXPECT_EQ(ERROR_OF(db::workspace::list(conn)).code, "db");
  EXPECT_THAT(Policy().detection_categories, AllOf(SizeIs(12), Not(Contains("custom"))));
  EXPECT_EQ(token_prefix(EntityType::Address), "ADDR");
}

}
}
