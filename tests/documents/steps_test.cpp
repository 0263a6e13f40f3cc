// Long work on documents goes in steps that a lock can come between, and what it leaves half done is
// finished at the next open.
#include <random>
#include <thread>

#include "base/ids.h"
#include "db/conversation.h"
#include "db/entity.h"
#include "db/message.h"
#include "dict/hostile_texts.h"
#include "documents/reindex.h"
#include "documents/removal.h"
#include "documents/store.h"
#include "fixture.h"

namespace quelmor::test {
namespace {

using namespace std::chrono_literals;

class Steps : public DocumentsTest {
 protected:
  Steps() { service.knows("Ann Lee", EntityType::Person); }

  // One passage a page.
  static std::string pages(size_t count) { return repeated("Ann Lee signs a page of words.\f", count); }

  size_t rows(std::string_view table) {
    return state.with_conn([&](db::Connection& conn) {
      return conn.query(text::concat("SELECT COUNT(*) FROM ", table)).one<size_t>();
    });
  }

  Document document(std::string_view id) { return stored(db::document::require, id); }

  // One step with no time to spare; true once the document's names are dealt with.
  bool begin_removal_step(documents::Removal& removal) {
    state.with_vault([&](const vault::Vault& vault) { removal.step(vault, StepBudget(0ms)); });
    return removal.removed().has_value();
  }

  // Steps with no time to spare until the document's names are dealt with. False unless it is then gone.
  bool begin_removal(documents::Removal& removal) {
    return state.with_vault([&](const vault::Vault& vault) {
      while (!removal.removed()) {
        if (removal.step(vault, StepBudget(0ms))) return true;
      }
      return false;
    });
  }

  // Whether any page of a full-text index, or its list of terms, holds the bytes, as stored in the vault.
  bool index_holds(std::string_view word) {
    return state.with_conn([&](db::Connection& conn) {
      const auto indexes = conn.query(
                                   "SELECT substr(name, 1, length(name) - 5) FROM sqlite_schema WHERE name "
                                   "LIKE 'chunk_fts%_data'")
                               .all<std::string>();
      for (const std::string& index : indexes) {
        for (auto pages = conn.query(text::concat("SELECT block FROM ", index,
                                                  "_data UNION ALL SELECT term FROM ", index, "_idx"));
             pages.next();) {
          if (text::contains(chars_of(pages.column<ByteView>(0)), word)) return true;
        }
      }
      return false;
    });
  }

  // The command's error code, or "no error", after a lock that comes once `begun` has rows, or it replied.
  std::string locked_during(std::string_view command, const std::string& id, std::string_view begun) {
    std::string outcome;
    std::atomic<bool> replied = false;
    std::thread running([&] {
      outcome = ERROR_OF(ask(command, {{"id", id}})).text();
      replied = true;
    });
    while (rows(begun) == 0 && !replied) std::this_thread::sleep_for(1ms);
    state.lock_vault();
    running.join();
    return outcome;
  }

  // What any vault must hold after a removal, stopped or not: nothing of the document, and all of the rest.
  void expect_only(const std::string& kept, size_t kept_passages) {
    EXPECT_THAT(texts_of(ask("document_list"), "id"), ElementsAre(kept));
    EXPECT_EQ(rows("document"), 1);
    EXPECT_EQ(rows("chunk"), kept_passages);
    EXPECT_EQ(rows("chunk_fts"), kept_passages);
    EXPECT_EQ(blobs(), 1);
    EXPECT_THAT(ask("document_find", {{"query", "kept"}}).items(), SizeIs(1));
  }
};

TEST_F(Steps, ARemovalStoppedHalfWayIsSeenNowhereAndTheNextOpenFinishesIt) {
  const std::string kept = add("kept.txt", "kept words\fmore kept words");
  const std::string id = add("long.txt", pages(1200));
  const Document going = document(id);
  documents::Removal removal(going, false);
  EXPECT_FALSE(begin_removal(removal));
  EXPECT_EQ(removal.removed()->identities_removed, 1);
  EXPECT_THAT(texts_of(ask("document_list"), "id"), ElementsAre(kept));
  EXPECT_EQ(ERROR_OF(ask("document_delete", {{"id", id}})).code, "document.not_found");
  EXPECT_GT(rows("chunk"), 2);
  EXPECT_THAT(dictionary(), IsEmpty());

  unlock();
  settle();
  expect_only(kept, 2);
}

// Most of the vault goes: its words are marked deleted, and the index is then merged without them.
// The names are read in steps that others come between. Whatever is written meanwhile that uses a name of
// the document keeps it, wherever the reading had got to: here it has read everything by the first step.
TEST_F(Steps, ANameThatWhatIsWrittenDuringTheReadingUsesStays) {
  const std::string kept = add("kept.txt", "kept words");
  const auto chat = [&](std::optional<std::string> sent) {
    const std::string id = ids::new_id();
    stored([&](db::Connection& conn, db::Id workspace) {
      db::conversation::insert(conn, {.id = id, .workspace_id = std::string(workspace)});
      db::message::insert(conn, {id, id, std::string(workspace), Role::Assistant, "", std::move(sent)});
    });
    return id;
  };
  const std::string answer = chat(std::nullopt);  // still being streamed
  const struct {
    std::string name;
    std::function<void(const std::string& token)> write;
  } stories[] = {
      {"Ann Lee", [&](const std::string&) { add("also.txt", "Ann Lee signs too."); }},
      {"Bob Day", [&](const std::string& token) { chat(token + " asks."); }},
      {"Cy Moss",
       [&](const std::string& token) {
         stored([&](db::Connection& conn, db::Id workspace) {
           db::message::finish(conn, workspace, answer, "Cy Moss answers.", token + " answers.", {}, {}, {});
         });
       }},
  };
  for (const auto& [name, write] : stories) {
    SCOPED_TRACE(name);
    service.knows(name, EntityType::Person);
    const std::string id = add("going.txt", name + " signs.");
    const std::string passage = tokenized(id).at(0);
    documents::Removal removal(document(id), false);
    EXPECT_FALSE(
        state.with_vault([&](const vault::Vault& vault) { return removal.step(vault, StepBudget(0ms)); }));
    write(passage.substr(0, passage.find(']') + 1));
    begin_removal(removal);
    EXPECT_EQ(removal.removed()->identities_removed, 0);
    state.with_vault([&](const vault::Vault& vault) {
      while (!removal.step(vault)) {
      }
    });
    EXPECT_THAT(dictionary(), Contains(name));
  }
  EXPECT_THAT(texts_of(ask("document_list"), "id"), Contains(kept));
}

// However large the workspace and its chats, each step reads a bounded number of rows.
TEST_F(Steps, TheNamesAreReadInBoundedSteps) {
  const std::string id = add("long.txt", pages(1000));
  add("other.txt", pages(500));
  stored([&](db::Connection& conn, db::Id workspace) {
    for (int i = 0; i < 800; ++i) {
      const std::string conversation = ids::new_id();
      db::conversation::insert(conn, {.id = conversation, .workspace_id = std::string(workspace)});
      db::message::insert(
          conn, {ids::new_id(), conversation, std::string(workspace), Role::User, "asks", "[PERSON_1] asks"});
    }
  });
  documents::Removal removal(document(id), false);
  size_t steps = 1;
  for (; !begin_removal_step(removal); ++steps) {
  }
  constexpr size_t kRows = db::entity::UsageScan::kRowsAStep;
  EXPECT_GE(steps, (1500 + kRows - 1) / kRows) << "passages and messages are read side by side";
  EXPECT_LE(steps, (1500 + kRows - 1) / kRows + 2);
  EXPECT_EQ(removal.removed()->kept_for_documents, 1);
}

TEST_F(Steps, ALargeDocumentsWordsLeaveTheIndexByTheTimeItsDeleteReplies) {
  const std::string kept = add("kept.txt", "kept words\fmore kept words");
  const std::string id = add("long.txt", repeated("the qwzvjxkplt clause.\f", 300));
  ASSERT_TRUE(index_holds("qwzvjxkplt"));
  ask("document_delete", {{"id", id}});
  EXPECT_FALSE(index_holds("qwzvjxkplt"));
  EXPECT_FALSE(stored([](db::Connection& conn, auto&&...) { return db::chunk::index_owes_merge(conn); }));
  expect_only(kept, 2);
}

TEST_F(Steps, AMergeLeftOwingIsFinishedAtTheNextOpen) {
  const std::string kept = add("kept.txt", "kept words\fmore kept words");
  const std::string id = add("long.txt", repeated("the qwzvjxkplt clause.\f", 300));
  const Document going = document(id);
  documents::Removal removal(going, false);
  state.with_vault([&](const vault::Vault& vault) {
    while (!removal.step(vault, StepBudget(0ms))) {
    }
  });
  EXPECT_TRUE(index_holds("qwzvjxkplt")) << "marked deleted, not yet merged away";
  EXPECT_THAT(ask("document_find", {{"query", "qwzvjxkplt"}}).items(), IsEmpty());

  unlock();
  settle();
  EXPECT_FALSE(index_holds("qwzvjxkplt"));
  expect_only(kept, 2);
}

// Where almost nothing survives, one merge would read the whole index to write almost nothing: each step
// of the tidying changes a small part of the index, however large the document was, and the next open
// finishes what a stop left.
TEST_F(Steps, TheIndexIsTidiedInBoundedStepsWhenAlmostNothingSurvives) {
  std::mt19937 random(7);
  std::uniform_int_distribution<size_t> rank(0, 100'000);
  std::string content;
  for (int page = 0; page < 800; ++page) {
    for (int word = 0; word < 120; ++word) content += dict::made_up_word(rank(random)) + " ";
    content += "qwzvjxkplt.\f";
  }
  const std::string kept = add("kept.txt", "kept words\fmore kept words");
  const Document going = document(add("long.txt", content));
  documents::Removal removal(going, false);
  state.with_vault([&](const vault::Vault& vault) {
    while (!removal.step(vault, StepBudget(0ms))) {
    }
  });
  state.with_conn([&](db::Connection& conn) {
    const int64_t most_a_step = conn.query("SELECT COUNT(*) FROM chunk_fts_data").one<int64_t>() / 2;
    for (int step = 0; step < 3; ++step) {
      const int64_t before = conn.change_mark().second;
      EXPECT_FALSE(db::chunk::merge_index_some(conn, StepBudget(0ms)));
      EXPECT_LE(conn.change_mark().second - before, most_a_step);
    }
  });
  EXPECT_TRUE(index_holds("qwzvjxkplt"));

  unlock();
  settle();
  EXPECT_FALSE(index_holds("qwzvjxkplt"));
  expect_only(kept, 2);
}

TEST_F(Steps, AStoreStoppedHalfWayIsSeenNowhereAndTheNextOpenRemovesIt) {
  const std::string kept = add("kept.txt", "kept words\fmore kept words");
  const std::string content = pages(50);
  const documents::NewFile file{.name = "long.txt", .bytes = bytes_of(content)};
  documents::Detected detected;
  for (size_t i = 0; i < 50; ++i) {
    detected.pieces.push_back({.text = "Ann Lee signs a page of words."});
    detected.spans.push_back({{.text = "Ann Lee", .start = 0, .end = 7, .type = EntityType::Person}});
  }
  documents::Storing storing(workspace_id, file, {.kind = "txt"}, detected);
  state.with_vault([&](const vault::Vault& vault) {
    for (int i = 0; i < 60; ++i) EXPECT_FALSE(storing.step(vault, StepBudget(0ms)));
  });
  EXPECT_THAT(texts_of(ask("document_list"), "id"), ElementsAre(kept));
  EXPECT_EQ(rows("chunk"), 2 + 10) << "a piece a step: all 50 linked, then 10 stored";
  EXPECT_EQ(blobs(), 2);

  unlock();
  settle();
  expect_only(kept, 2);
  EXPECT_THAT(dictionary(), IsEmpty());
}

// A reading whose passages say "Bob Day" where the stored ones say "Ann Lee".
documents::Detected reading_of(size_t pages) {
  documents::Detected detected;
  for (size_t i = 0; i < pages; ++i) {
    detected.pieces.push_back({.text = "Bob Day signs a page of words."});
    detected.spans.push_back({{.text = "Bob Day", .start = 0, .end = 7, .type = EntityType::Person}});
  }
  return detected;
}

class ReadingAgain : public Steps {
 protected:
  ReadingAgain() { service.knows("Bob Day", EntityType::Person); }

  // Steps with no time to spare until `enough` holds of what the document shows, or it is done.
  bool step_until(documents::Reindexing& reindexing, const std::function<bool()>& enough) {
    while (!enough()) {
      if (state.with_vault(
              [&](const vault::Vault& vault) { return reindexing.step(vault, StepBudget(0ms)); }))
        return true;
    }
    return false;
  }

  // What any vault must show while a document is read again, stopped or not: one reading whole.
  void expect_reading(const std::string& id, std::string_view passage, size_t count) {
    EXPECT_THAT(tokenized(id), AllOf(SizeIs(count), Each(passage)));
    EXPECT_THAT(texts_of(ask("document_list"), "id"), ElementsAre(id, kept_));
    EXPECT_EQ(ask("document_list").items()[0]["chunks"], count);
  }

  // Once the next open has removed what was left of the other reading.
  void expect_only_reading(const std::string& id, std::string_view passage, size_t count) {
    expect_reading(id, passage, count);
    EXPECT_EQ(rows("chunk"), 2 + count);
    EXPECT_EQ(rows("chunk_fts"), 2 + count);
  }

  std::string kept_ = add("kept.txt", "kept words\fmore kept words");
};

TEST_F(ReadingAgain, StoppedBeforeItsLastStepItIsSeenNowhereAndTheNextOpenRemovesIt) {
  const std::string id = add("long.txt", pages(30));
  const auto detected = reading_of(40);
  documents::Reindexing reindexing(workspace_id, id, detected);
  EXPECT_FALSE(step_until(reindexing, [&] { return rows("chunk") >= 2 + 30 + 20; }));
  expect_reading(id, "[PERSON_1] signs a page of words.", 30);
  EXPECT_THAT(ask("document_find", {{"query", "Bob"}}).items(), IsEmpty());

  unlock();
  settle();
  expect_only_reading(id, "[PERSON_1] signs a page of words.", 30);
}

TEST_F(ReadingAgain, StoppedAfterTheNewReadingTookOverItShowsThatAndTheNextOpenRemovesTheOld) {
  const std::string id = add("long.txt", pages(1200));
  const auto detected = reading_of(40);
  documents::Reindexing reindexing(workspace_id, id, detected);
  EXPECT_FALSE(step_until(reindexing, [&] { return tokenized(id).size() == 40; }));
  EXPECT_GT(rows("chunk"), 2 + 40) << "old passages left";
  expect_reading(id, "[PERSON_2] signs a page of words.", 40);
  EXPECT_THAT(dictionary(), ElementsAre("Bob Day")) << "Ann Lee, no longer found, is erased";
  EXPECT_THAT(ask("document_find", {{"query", "Bob"}}).items(), SizeIs(1));

  unlock();
  settle();
  expect_only_reading(id, "[PERSON_2] signs a page of words.", 40);
}

TEST_F(ReadingAgain, ANameThatADocumentStoredDuringTheReadingOfTheOldNamesUsesStays) {
  const std::string id = add("long.txt", pages(30));
  const auto detected = reading_of(1);
  documents::Reindexing reindexing(workspace_id, id, detected);
  EXPECT_FALSE(step_until(reindexing, [&] { return rows("chunk") == 2 + 30 + 1; }))
      << "the new passage is written, and the old names read";
  add("also.txt", "Ann Lee signs too.");
  EXPECT_TRUE(step_until(reindexing, [] { return false; }));
  EXPECT_EQ(reindexing.result().identities_kept, 1);
  EXPECT_THAT(dictionary(), UnorderedElementsAre("Ann Lee", "Bob Day"));
}

TEST_F(ReadingAgain, ALaterReadingTakesThePlaceOfAnEarlierOneStillBeingStored) {
  const std::string id = add("long.txt", pages(30));
  const auto first = reading_of(20);
  const auto second = reading_of(10);
  documents::Reindexing earlier(workspace_id, id, first);
  documents::Reindexing later(workspace_id, id, second);
  step_until(earlier, [&] { return rows("chunk") >= 2 + 30 + 5; });
  step_until(later, [] { return false; });
  EXPECT_EQ(ERROR_OF(step_until(earlier, [] { return false; })).code, "document.busy");
  expect_reading(id, "[PERSON_2] signs a page of words.", 10);
  EXPECT_EQ(rows("chunk"), 2 + 10);
}

// A store and a reading again begun as the vault opens look like what a stop left: a pending document and
// passages of another reading. The open's upkeep takes only what was there before it.
TEST_F(ReadingAgain, WorkBegunAsTheVaultOpensIsNoLeftOverOfAnEarlierStop) {
  const std::string id = add("long.txt", pages(30));
  const auto detected = reading_of(40);
  unlock();
  documents::Reindexing reindexing(workspace_id, id, detected);
  const documents::NewFile file{.name = "new.txt", .bytes = bytes_of(pages(40))};
  documents::Storing storing(workspace_id, file, {.kind = "txt"}, detected);
  const auto step = [&](auto& work) {
    return state.with_vault([&](const vault::Vault& vault) { return work.step(vault, StepBudget(0ms)); });
  };
  EXPECT_FALSE(step(storing));
  EXPECT_FALSE(step(reindexing));
  settle();
  while (!step(storing)) {
  }
  while (!step(reindexing)) {
  }
  EXPECT_THAT(texts_of(ask("document_list"), "name"),
              UnorderedElementsAre("new.txt", "long.txt", "kept.txt"));
  EXPECT_THAT(tokenized(id), AllOf(SizeIs(40), Each("[PERSON_2] signs a page of words.")));
  EXPECT_THAT(tokenized(storing.document().id), SizeIs(40));
}

// Through the command, with the lock in the middle: the document shows one reading whole, and keeps its id.
TEST_F(ReadingAgain, ALockDuringALongReadingTakesEffectAndLeavesOneReadingWhole) {
  const std::string id = add("long.txt", pages(4000));
  service.extracts("long.txt", {"txt", std::vector<std::string>(3000, "Bob Day signs a page of words.")});
  EXPECT_THAT(locked_during("document_reindex", id, "document WHERE reading IS NOT NULL"),
              AnyOf("no error: ", "vault.locked: The vault is locked."));

  unlock();
  settle();
  if (tokenized(id).size() == 4000) {
    expect_only_reading(id, "[PERSON_1] signs a page of words.", 4000);
  } else {
    expect_only_reading(id, "[PERSON_2] signs a page of words.", 3000);
  }
}

// However many names a document holds, a step deals with a few of them; a name that another document comes
// to need meanwhile stays.
TEST_F(Steps, ADeleteDealsWithItsNamesInStepsAndKeepsThoseNeededMeanwhile) {
  constexpr int kAddresses = 300;
  std::string text;
  for (int n = 1; n <= kAddresses; ++n) {
    service.knows(text::concat(n, " Elm Row"), EntityType::Address);
    text +=
        text::concat("Clause ", n, ": the tenant at ", n, " Elm Row shall keep the premises in repair.\f");
  }
  const std::string id = add("lease.txt", text);
  const auto entities = [&] {
    return state.with_conn([&](db::Connection& conn) { return db::entity::list(conn, workspace_id); });
  };
  // The last that the removal comes to.
  const auto all = entities();
  const Entity last = *std::ranges::max_element(all, {}, &Entity::token);

  documents::Removal removal(document(id), false);
  while (!removal.pending()) begin_removal_step(removal);
  EXPECT_FALSE(removal.removed()) << "all of its names in one step";
  const std::string other = add("other.txt", "The tenant at " + last.canonical_value + " pays.");
  begin_removal(removal);
  state.in_steps([&](const vault::Vault& vault) { return removal.step(vault); });

  EXPECT_EQ(json::write(*removal.removed()), text::concat(R"({"identities_removed":)", kAddresses - 1,
                                                          R"(,"kept_for_documents":1,"kept_for_chats":0})"));
  for (const Entity& entity : entities()) {
    EXPECT_EQ(entity.canonical_value.empty(), entity.id != last.id) << entity.token;
  }
  EXPECT_THAT(texts_of(ask("document_list"), "id"), ElementsAre(other));
}

TEST_F(Steps, ALockDuringALongDeleteTakesEffectAndLeavesTheVaultWhole) {
  const std::string kept = add("kept.txt", "kept words\fmore kept words");
  const std::string id = add("long.txt", pages(4000));
  // It is pending when the lock comes, so the delete is as good as done, and says so.
  EXPECT_THAT(locked_during("document_delete", id, "document WHERE pending = 1"),
              AnyOf("no error: ",
                    "vault.locked: The vault was locked while the document was being deleted. It "
                    "is deleted all the same, and what is left of it is erased when the vault is "
                    "next opened."));

  unlock();
  settle();
  expect_only(kept, 2);
}

}
}
