// Finding documents, choosing passages for a question, and the vectors behind both.
#include "db/embedding.h"
#include "documents/find.h"
#include "documents/passages.h"
#include "documents/stems.h"
#include "fixture.h"
#include "indexing/indexing.h"

namespace quelmor::test {
namespace {

using documents::Hit;
using Ids = std::vector<std::string>;
using testing::Gt, testing::Lt, testing::_;

class Search : public DocumentsTest {
 protected:
  json::Value find(std::string_view query) { return ask("document_find", {{"query", query}}); }

  std::vector<std::string> names_for(std::string_view query) {
    return lists::map(find(query).items(),
                      [](const json::Value& hit) { return std::string(hit["document"]["name"].text()); });
  }

  static std::vector<std::string> texts(const std::vector<Hit>& hits) {
    return lists::map(hits, [](const Hit& hit) { return hit.chunk.text_real; });
  }

  // Adds passages that have no vector yet.
  std::string add_unindexed(const std::string& name, size_t passages) {
    service.fails("/health", 500);
    const std::string id = add(name, repeated("words\f", passages));
    service.fails("/health", 0);
    return id;
  }

  uint32_t unindexed() { return stored(db::embedding::count_missing, StubService::kModel); }

  indexing::CatchUpOutcome catch_up() { return indexing::catch_up(state, workspace_id, {}); }

  size_t texts_embedded() const {
    size_t texts = 0;
    for (const std::string& body : service.requests("/embed"))
      texts += json::parse(body)["texts"].items().size();
    return texts;
  }
};

TEST_F(Search, GoesByWordsStemsAndNamesWithoutTheService) {
  add("both.pdf", "Nothing here.\fThe rent.\fRents are paid generously.");
  add("older.txt", "Rent only.");
  add("newer.txt", "Rent only.");
  add("Leases.txt", "No word of it.");
  service.fails("/health", 500);

  EXPECT_THAT(names_for("the rent paid"), ElementsAre("both.pdf", "newer.txt", "older.txt"));
  // One word of three is enough to be found, after what holds more of them.
  EXPECT_THAT(names_for("rent paid nowhere"), ElementsAre("both.pdf", "newer.txt", "older.txt"));
  EXPECT_THAT(names_for("the \" *"), IsEmpty());
  EXPECT_THAT(json::dump(find("rent paid")[0]),
              EndsWith(R"("page":3,"text":"Rents are paid generously."}],"name_match":false})"));
  EXPECT_THAT(json::dump(find("lease")), EndsWith(R"("score":2.0,"passages":[],"name_match":true}])"));
  EXPECT_THAT(ask("document_find", {{"query", "rent"}, {"limit", 1}}).items(), SizeIs(1));

  // Only the newer stemmer takes these two for one word; the index stems by it.
  add("sky.txt", "Grey skies");
  EXPECT_THAT(names_for("sky"), ElementsAre("sky.txt"));

  call("vault_lock");
  EXPECT_THAT(find(" \u00A0").items(), IsEmpty());
  EXPECT_EQ(ERROR_OF(find("rent")).code, "vault.locked");
}

// The index's stemmer counts a word's letters in an int's bits, which a word of 32 letters overflows.
TEST_F(Search, FindsAWordLongerThanThirtyTwoLetters) {
  const std::string word = "bacdfghjklmnpqrstvbcdfghjklmnpqrstving";
  add("long.txt", "A " + word + " word.");
  EXPECT_THAT(names_for(word), ElementsAre("long.txt"));
}

TEST_F(Search, APassageIsNotTakenForTheDeletedOneWhosePlaceItHas) {
  service.has_no_embedder();
  const std::string first = add("first.txt", "rent");
  EXPECT_THAT(names_for("rent"), ElementsAre("first.txt"));
  ask("document_delete", {{"id", first}});
  add("second.txt", "rent");
  EXPECT_THAT(names_for("rent"), ElementsAre("second.txt"));
}

TEST_F(Search, DeletedWordsLeaveAnIndexThatIsNumberedUnlikeThePassages) {
  add("kept.txt", "kept");
  const std::string id = add("deleted.txt", "secret");
  state.with_conn([](db::Connection& conn) { conn.execute("UPDATE chunk SET rowid = rowid - 1"); });
  ask("document_delete", {{"id", id}});
  state.with_conn([](db::Connection& conn) {
    EXPECT_THAT(conn.query("SELECT text_real FROM chunk_fts").all<std::string>(), ElementsAre("kept"));
  });
}

TEST_F(Search, AQueryOfCodesLeansOnItsWords) {
  const auto weight = [](Ids terms) { return documents::weights(terms).words; };
  EXPECT_EQ(weight({"ab1", "1234"}), 4);
  EXPECT_EQ(weight({"12", "34"}), 2);
  EXPECT_EQ(weight({"ab12", "lease"}), 2);
  EXPECT_EQ(weight({}), 2);
}

// The rarer a word among the passages, the more it weighs; a passage that says little else, or says the
// word more often, comes before one that only mentions it. Order is by score; only equal ones go newest
// first.
TEST_F(Search, RareWordsWeighMoreThanCommonOnes) {
  service.has_no_embedder();
  add("arbitration.txt", "Disputes go to arbitration in Geneva, under the rules of the chamber.");
  for (const std::string name : {"lease 1.txt", "lease 2.txt", "lease 3.txt"}) {
    add(name, "The lease ends in March, and the lease may be renewed.");
  }
  add("mention.txt",
      "A long clause that names the lease once, among many other words of no concern to it at all.");
  add("newest.txt", "Nothing of either.");

  EXPECT_THAT(names_for("lease arbitration"),
              ElementsAre("arbitration.txt", "lease 3.txt", "lease 2.txt", "lease 1.txt", "mention.txt"));
  const auto scores = lists::map(find("lease").items(),
                                 [](const json::Value& hit) { return json::decode<double>(hit["score"]); });
  EXPECT_THAT(scores, ElementsAre(Gt(scores.back()), Gt(scores.back()), Gt(scores.back()), _));
  EXPECT_THAT(names_for("arbitration nowhere elsewhere unknown"), ElementsAre("arbitration.txt"));
}

// Whatever is asked, the answer is a list in order of finite scores, or nothing.
TEST_F(Search, AnyQueryGetsAnOrderedAnswer) {
  service.has_no_embedder();
  add("lease.txt", "The rent is due monthly.\fДоговор аренды подписан.\f租金每月支付。");
  add("memo.txt", "Rent, rent and more rent.");
  std::string many_words;
  for (int i = 0; i < 10'000; ++i) many_words += text::concat("word", i, i % 500 == 0 ? " rent " : " ");
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
      {"x", {}},
      {"the and of it", {}},
      {"?!… \" * NEAR( ^", {}},
      {many_words, {"memo.txt", "lease.txt"}},
      {"аренды", {"lease.txt"}},
      {"租金每月支付", {"lease.txt"}},
      {"rent", {"memo.txt", "lease.txt"}},
  };
  for (const auto& [query, expected] : cases) {
    const json::Value found = find(query);
    std::vector<double> scores;
    for (const json::Value& hit : found.items()) scores.push_back(json::decode<double>(hit["score"]));
    EXPECT_THAT(names_for(query), ElementsAreArray(expected)) << query.substr(0, 40);
    EXPECT_TRUE(std::ranges::is_sorted(scores, std::greater()) &&
                std::ranges::all_of(scores, [](double score) { return std::isfinite(score); }))
        << query.substr(0, 40);
  }

  // A vector of another length, or of no numbers at all, leaves the words to rank alone.
  service.reports({true, "stub", std::string(StubService::kModel), StubService::kDim, "processor"});
  EXPECT_EQ(catch_up(), indexing::CatchUpOutcome::Finished);
  const auto nan = std::numeric_limits<float>::quiet_NaN();
  for (const auto& meaning : {documents::Meaning{"stub-384", std::vector<float>(3, 1), 0.1F},
                              documents::Meaning{"stub-384", std::vector<float>(384, nan), nan}}) {
    const auto hits = stored(documents::ranked_passages, "rent", std::optional(meaning), std::nullopt);
    EXPECT_THAT(texts(hits), ElementsAre("Rent, rent and more rent.", "The rent is due monthly."));
  }
}

TEST_F(Search, ClosenessGoesByThresholdUntilThirtyPassagesCanBeCompared) {
  service.means("automobile", "car");
  add("garage.txt", repeated("car park\f", 28));
  add("kitchen.txt", "soup");
  EXPECT_THAT(names_for("automobile"), ElementsAre("garage.txt"));
  EXPECT_THAT(texts_of(find("car")[0]["passages"], "text"), Each("car park"));

  add("thirtieth.txt", "car park");
  EXPECT_THAT(names_for("automobile"), IsEmpty());
  service.means("broth", "soup");
  EXPECT_THAT(names_for("broth"), ElementsAre("kitchen.txt"));
  EXPECT_THAT(find("soup")[0]["passages"].items(), SizeIs(1));
}

TEST_F(Search, AQuestionGetsItsThreeBestPassages) {
  const std::string lease = add("lease.txt", "rent one\fnothing\frent due\frent two\frent three");
  const std::string memo = add("memo.txt", "opening\fa car");
  const auto ranked = [&](std::string_view question, auto meaning, std::optional<Ids> within) {
    return stored(documents::ranked_passages, question, meaning, within);
  };

  const auto hits = ranked("When is the rent due?", std::nullopt, std::nullopt);
  EXPECT_THAT(texts(hits), ElementsAre("rent due", "rent one", "rent two"));
  EXPECT_THAT(hits.at(0), AllOf(Field(&Hit::score, Lt(0)), Field(&Hit::document_name, "lease.txt")));
  EXPECT_THAT(ranked("rent", std::nullopt, Ids{}), IsEmpty());
  EXPECT_THAT(texts(stored(documents::find_passages_in_with, "due", Ids{"gone", memo, lease}, std::nullopt)),
              ElementsAre("rent due", "opening"));

  service.means("automobile", "car");
  const auto meaning = indexing::question_meaning(state, service.client(), workspace_id, "automobile");
  EXPECT_THAT(texts(ranked("automobile", meaning, std::nullopt)), ElementsAre("a car"));
  EXPECT_THAT(ranked("automobile", meaning, Ids{lease}), IsEmpty());

  // A document that is still being stored or removed is listed nowhere, and offers no passage either.
  state.with_conn([&](db::Connection& conn) { db::document::set_pending(conn, workspace_id, lease, true); });
  EXPECT_THAT(ranked("When is the rent due?", std::nullopt, std::nullopt), IsEmpty());
}

TEST_F(Search, ALongQuestionIsSearchedByItsRarestWords) {
  const auto words = [](std::string_view stem, int count) {
    std::string all;
    for (int i = 1; i <= count; ++i) all += text::concat(" ", stem, i);
    return all;
  };
  add("common.txt", repeated("Common" + words("common", 40) + "\f", 40));
  add("quoted.txt", "Quoted" + words("rare", 20));
  const std::string letter = words("common", 40) + words("rare", 20);
  EXPECT_THAT(texts(stored(documents::ranked_passages, letter, std::nullopt, std::nullopt)),
              ElementsAre(StartsWith("Quoted"), StartsWith("Common"), StartsWith("Common")));
  EXPECT_THAT(names_for(letter), ElementsAre("quoted.txt", "common.txt"));
}

// More passages match than are looked up one at a time, so their lengths are learnt with the workspace's
// passages, from rows of the index numbered apart from their lengths' order; one added later is looked up
// alone. Lengths of over 127 words are written in more than one byte.
TEST_F(Search, APassagesLengthWeighsAsItsOwnHoweverItIsLearnt) {
  constexpr size_t kPassages = 300;
  const auto insert = [&](db::Connection& conn, const std::string& id, size_t length) {
    const std::string body = "needle" + repeated(" hay", length - 1);
    db::chunk::insert(conn,
                      {id, "doc", workspace_id, static_cast<uint32_t>(length), std::nullopt, body, body});
  };
  state.with_conn([&](db::Connection& conn) {
    db::document::insert(
        conn,
        {.id = "doc", .workspace_id = workspace_id, .name = "hay.txt", .created_at = "2026-01-01T00:00:00"});
    for (size_t i = 0; i < kPassages; ++i) {
      const size_t length = 1 + (i * 7) % kPassages;
      insert(conn, text::concat("p", 1000 + length), length);
    }
  });
  const std::vector<std::string> needle{"needle"};
  const auto words_by_id = [&] {
    std::map<std::string, double> words;
    for (const db::chunk::Match& match : stored(db::chunk::matching, needle).passages) {
      words[match.passage->chunk_id] = match.words;
    }
    return words;
  };
  const auto learnt_at_once = words_by_id();
  ASSERT_EQ(learnt_at_once.size(), kPassages);
  for (auto shorter = learnt_at_once.begin(), longer = std::next(shorter); longer != learnt_at_once.end();
       ++shorter, ++longer) {
    EXPECT_GT(shorter->second, longer->second) << shorter->first << " and " << longer->first;
  }

  state.with_conn([&](db::Connection& conn) { insert(conn, "again", 200); });
  const auto with_one_more = words_by_id();
  EXPECT_EQ(with_one_more.at("again"), with_one_more.at("p1200"));
}

// A workspace of 8 documents and 96 passages, with words and vectors drawn from a fixed sequence: what its
// questions find, passage by passage and in order, is written down below. Any change to how passages are
// matched, compared or ranked shows here first.
TEST_F(Search, AWorkspaceRanksItsPassagesAsItAlwaysHas) {
  service.has_no_embedder();
  constexpr size_t kDimensions = 40;
  uint32_t seed = 7;
  const auto next = [&](uint32_t below) {
    seed = seed * 1'103'515'245U + 12'345U;
    return (seed >> 8) % below;
  };
  const std::vector<std::string> vocabulary{"rent",   "lease",   "tenant", "deposit", "notice", "repair",
                                            "garden", "parking", "water",  "heating", "late",   "fee",
                                            "key",    "window",  "roof",   "agreed"};
  const auto vector = [&] {
    std::vector<float> values(kDimensions);
    for (float& value : values) value = static_cast<float>(next(2001)) / 1000.0F - 1.0F;
    return values;
  };
  std::vector<std::vector<float>> stored_vectors;
  state.with_conn([&](db::Connection& conn) {
    for (size_t d = 0; d < 8; ++d) {
      const std::string id = text::concat("doc", d);
      db::document::insert(conn, {.id = id,
                                  .workspace_id = workspace_id,
                                  .name = text::concat(vocabulary[d * 2], " ", d, ".txt"),
                                  .created_at = text::concat("2026-01-01T00:00:0", d)});
      for (uint32_t p = 0; p < 12; ++p) {
        std::string body = "It is";
        for (uint32_t w = 0, words = 3 + next(20); w < words; ++w) body += " " + vocabulary[next(16)];
        const std::string chunk_id = text::concat(id, "-", p);
        db::chunk::insert(conn, {chunk_id, id, workspace_id, p, std::nullopt, body, body});
        stored_vectors.push_back(vector());
        db::embedding::insert(conn, workspace_id, chunk_id, "m", stored_vectors.back());
      }
    }
  });
  // Near one passage's vector, so that a few stand out from the rest.
  const auto near = [&](size_t passage) {
    std::vector<float> values = stored_vectors[passage];
    for (float& value : values) value += static_cast<float>(next(201)) / 1000.0F - 0.1F;
    return documents::Meaning{"m", values, 0.5F};
  };
  const std::vector<std::pair<std::string, std::optional<documents::Meaning>>> questions{
      {"When is the rent due?", std::nullopt},
      {"late fee for the rent", near(5)},
      {"who repairs the roof and the window", near(40)},
      {"parking", near(77)},
      {"nothing matches this", near(12)},
      {"deposit notice key garden water heating", std::nullopt},
  };
  std::string found;
  for (const auto& [question, meaning] : questions) {
    found += question + ":";
    for (const Hit& hit : stored(documents::ranked_passages, question, meaning, std::nullopt)) {
      found += " " + hit.chunk.id;
    }
    found += " |";
    for (const documents::Found& document : stored(documents::find_documents, question, meaning, 5)) {
      found += " " + document.document.id + "(" +
               text::join(lists::map(document.passages, &documents::FoundPassage::chunk_id), ",") + ")";
    }
    found += "\n";
  }
  EXPECT_EQ(found,
            "When is the rent due?: doc2-7 doc4-9 doc4-2 |"
            " doc2(doc2-7) doc4(doc4-9) doc6(doc6-0) doc0(doc0-6) doc7(doc7-0)\n"
            "late fee for the rent: doc0-5 doc2-7 doc4-9 |"
            " doc0(doc0-5,doc0-6) doc2(doc2-7) doc4(doc4-9) doc6(doc6-0) doc7(doc7-0)\n"
            "who repairs the roof and the window: doc3-4 doc3-6 doc3-0 |"
            " doc3(doc3-4,doc3-6) doc0(doc0-6) doc7(doc7-7) doc1(doc1-9) doc6(doc6-6)\n"
            "parking: doc5-7 doc6-5 doc1-7 |"
            " doc6(doc6-5,doc6-9) doc5(doc5-7,doc5-2) doc3(doc3-7,doc3-4) doc1(doc1-7) doc0(doc0-7)\n"
            "nothing matches this: doc1-0 doc6-9 | doc1(doc1-0) doc6(doc6-9)\n"
            "deposit notice key garden water heating: doc3-1 doc0-2 doc5-0 |"
            " doc3(doc3-1) doc0(doc0-2) doc5(doc5-0) doc2(doc2-1) doc7(doc7-1)\n");
}

// One matcher reads every text in turn, as a search does, so words are met again in other cases and forms.
TEST(StemMatcher, FindsEachTermThatAWordSharesItsStemWith) {
  const std::vector<std::string> terms{"rent", "rents", "paid", "müller", "skies"};
  documents::StemMatcher matcher(terms);
  const std::vector<std::pair<std::string_view, std::vector<size_t>>> cases{
      {"Renting", {0, 1}},
      {"rent RENT Rent", {0, 1}},
      {"Paid, and the sky is grey", {2, 4}},
      {"MÜLLER and Müllers", {3}},
      {"nothing here rented", {0, 1}},
      {"", {}},
      {"the sky", {4}},
  };
  for (const auto& [text, expected] : cases) {
    const documents::TermSet found = matcher.terms_in(text);
    std::vector<size_t> held;
    for (size_t term = 0; term < terms.size(); ++term) {
      if (found.contains(term)) held.push_back(term);
    }
    EXPECT_EQ(held, expected) << text;
  }
}

// The last few numbers of a vector count as much as the rest.
TEST_F(Search, EveryNumberOfAVectorCountsTowardsCloseness) {
  service.has_no_embedder();
  const std::string id = add("short.txt", "first\fsecond");
  const auto passages = stored(db::chunk::list_for_document, id);
  constexpr size_t kDimensions = 19;
  const auto vector = [](size_t hot) {
    std::vector<float> values(kDimensions);
    values[hot] = 1;
    return values;
  };
  stored(db::embedding::insert, passages[0].id, "small", vector(kDimensions - 1));
  stored(db::embedding::insert, passages[1].id, "small", vector(0));

  const documents::Meaning meaning{"small", vector(kDimensions - 1), 0.5F};
  const auto close = stored(documents::close_passages, std::optional(meaning));
  EXPECT_THAT(lists::map(close, &documents::Close::chunk_id), ElementsAre(passages[0].id));
}

// A vector that is not a number, stored before the service refused them, is close to nothing and leaves the
// others' standing as it was.
TEST_F(Search, AVectorThatIsNotANumberIsCloseToNothing) {
  service.has_no_embedder();
  const std::string id = add("three.txt", "first\fsecond\fthird");
  const auto passages = stored(db::chunk::list_for_document, id);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  stored(db::embedding::insert, passages[0].id, "m", std::vector{1.f, 0.f});
  stored(db::embedding::insert, passages[1].id, "m", std::vector{nan, 0.f});
  stored(db::embedding::insert, passages[2].id, "m", std::vector{0.f, 1.f});

  for (const std::vector<float>& question : {std::vector{1.f, 0.f}, std::vector{nan, 1.f}}) {
    const documents::Meaning meaning{"m", question, 0.5F};
    const auto close = stored(documents::close_passages, std::optional(meaning));
    if (std::isnan(question[0])) {
      EXPECT_THAT(close, IsEmpty());
    } else {
      EXPECT_THAT(lists::map(close, &documents::Close::chunk_id), ElementsAre(passages[0].id));
    }
  }
}

TEST_F(Search, WholeDocumentsAreLimitedInCharacters) {
  const std::string large = add("large.txt", repeated(repeated("é", 800) + "\f", 300));
  EXPECT_THAT(stored(documents::whole_documents, Ids{"gone", large}), SizeIs(300));
  EXPECT_EQ(
      ERROR_OF(stored(documents::whole_documents, Ids{large, add("more.txt", "x")})).text(),
      "document.too_long: That is too much to send whole: about 40,000 words, and one message can carry "
      "about 40,000. Send matching passages instead, or fewer documents.");
}

TEST_F(Search, FourBatchesAreEmbeddedAtOnceAndTheRestInTheBackground) {
  add_unindexed("a.txt", 300);
  EXPECT_EQ(indexing::index_meaning(state, service.client(), workspace_id), StubService::kModel);
  EXPECT_EQ(json::dump(ask("search_status")),
            R"({"model":"stub-384","runner":"processor","indexed":256,"total":300,"indexing":false})");

  service.before("/embed", [&] {
    EXPECT_EQ(ask("search_status")["indexing"], true);
    EXPECT_EQ(ask("search_index")["started"], false);
  });
  EXPECT_EQ(ask("search_index")["started"], true);
  settle();
  EXPECT_EQ(unindexed(), 0);

  service.has_no_embedder();
  EXPECT_EQ(json::dump(ask("search_status")), R"({"runner":"processor","indexing":false})");
}

TEST_F(Search, AnOldDocumentThatIsReadAgainGetsNewVectors) {
  const std::string old = add("old.txt", "one");
  add("new.txt", "two");
  ask("document_reindex", {{"id", old}});
  EXPECT_EQ(unindexed(), 0);
}

TEST_F(Search, IndexingSkipsPassagesDeletedMeanwhile) {
  const std::string doomed = add_unindexed("doomed.txt", 64);
  add_unindexed("kept.txt", 2);
  service.before("/embed", [&] { best_effort([&] { ask("document_delete", {{"id", doomed}}); }); });
  EXPECT_EQ(catch_up(), indexing::CatchUpOutcome::Finished);
  EXPECT_EQ(unindexed(), 0);
}

// The service is asked outside the vault's lock: a lock meanwhile answers, ends the job, and the next job
// starts where that one stopped.
TEST_F(Search, IndexingLeavesTheLockFreeAndGoesOnWhereALockStoppedIt) {
  add_unindexed("a.txt", 200);
  int batches = 0;
  service.before("/embed", [&] {
    if (++batches == 2) call("vault_lock");
  });
  EXPECT_EQ(catch_up(), indexing::CatchUpOutcome::Locked);
  unlock();
  const size_t before = texts_embedded();
  EXPECT_EQ(catch_up(), indexing::CatchUpOutcome::Finished);
  EXPECT_EQ(texts_embedded() - before, 200 - 64) << "the first batch was kept";
  EXPECT_EQ(unindexed(), 0);
}

TEST_F(Search, AnEarlierModelsVectorsGoInStepsAndTheNewOnesAreMade) {
  const std::string id = add_unindexed("a.txt", 3);
  for (const Chunk& passage : stored(db::chunk::list_for_document, id)) {
    stored(db::embedding::insert, passage.id, "old-model@1", std::vector<float>{1, 0});
  }
  const auto old_ones = [&] { return stored(db::embedding::count_missing, "old-model@1"); };
  EXPECT_EQ(stored(db::embedding::remove_some_of_other_models, "old-model@2", 2), 2);
  EXPECT_EQ(old_ones(), 2) << "of 3 passages, 1 has a vector of that model";
  EXPECT_EQ(stored(db::embedding::remove_some_of_other_models, "old-model@1", 2), 0);

  EXPECT_EQ(catch_up(), indexing::CatchUpOutcome::Finished);
  EXPECT_EQ(old_ones(), 3);
  EXPECT_EQ(unindexed(), 0);
}

TEST_F(Search, IndexingEndsOnAnswersThatItCannotStore) {
  add_unindexed("a.txt", 2);
  for (const auto& answer : {sidecar::EmbedResponse{"stub-384"}, {"another", 1, {{1}, {1}}}}) {
    const LoopbackServer server([&](httplib::Server& routes) {
      routes.Post("/embed", [&](const auto&, httplib::Response& response) {
        response.set_content(json::write(answer), "application/json");
      });
      service.add_routes(routes, "token");
    });
    state.use_detector({server.url(), "token", [] { return true; }});
    EXPECT_EQ(catch_up(), indexing::CatchUpOutcome::Finished);
    EXPECT_EQ(unindexed(), 2);
  }

  state.use_detector(service.client());
  break_storage("INSERT ON chunk_embedding");
  EXPECT_EQ(ERROR_OF(catch_up()).code, "db");
  call("vault_lock");
  EXPECT_EQ(catch_up(), indexing::CatchUpOutcome::Locked);
}

}
}
