#include "db/chunk.h"
#include "db/document.h"
#include "dict/marked.h"
#include "dict/tokenize/tokenize.h"
#include "support/stub_service.h"
#include "support/test_core.h"

namespace quelmor {
namespace {

class DictCommands : public test::CoreTest {
 protected:
  DictCommands() { state.use_detector(service.client()); }

  json::Value dict(std::string_view action, json::Object args = {}) {
    args.emplace_back("workspace_id", workspace_id);
    return call(text::concat("dict_", action), args);
  }

  json::Value redact(std::string value, std::string type) {
    return dict("redact", {{"value", value}, {"type", type}})["entity_id"];
  }

  std::string sent(std::string_view guessed) {
    const dict::Marked marked(guessed);
    return state.with_conn([&](db::Connection& conn) {
      const Policy policy = db::workspace::require(conn, workspace_id).policy;
      return dict::tokenize::tokenize(conn, workspace_id, marked.text, marked.detect(policy),
                                      policy.never_replace)
          .text;
    });
  }

  // As one passage of a document, so that its names are counted as used there.
  void stored_in_a_document(const std::string& passage) {
    state.with_conn([&](db::Connection& conn) {
      db::document::insert(conn, {.id = "memo", .workspace_id = workspace_id});
      db::chunk::insert(
          conn, {.id = "1", .document_id = "memo", .workspace_id = workspace_id, .text_tokenized = passage});
    });
  }

  test::StubService service;
};

TEST_F(DictCommands, TheListShowsEachEntryWithAllItsNames) {
  sent("Dr {PERSON Lee}");
  stored_in_a_document(sent("{PERSON Ann Lee} of Blue Harbor Ltd, or A. Lee"));

  const json::Value list = dict("list");
  EXPECT_EQ(list[0]["merged_into"], list[1]["id"]);
  EXPECT_EQ(json::dump(list[0]["used_in"]), R"({"chats":0,"docs":0})");
  EXPECT_EQ(json::dump(list[1]),
            text::concat(
                R"({"id":)", json::dump(list[1]["id"]), R"(,"workspace_id":")", workspace_id,
                R"(","type":"PERSON","token":"PERSON_2","canonical_value":"Ann Lee","aliases":["Ann Lee"],)"
                R"("forms":["Lee","A. Lee","Dr Lee"],"name":{"first":"Ann","last":"Lee","sure":true},)"
                R"("variants":{"first":"Ann","first_initial":"Ann L.","initial_last":"A. Lee","last":"Lee",)"
                R"("last_first":"Lee, Ann","last_initial":"Lee, A."},"used_in":{"chats":0,"docs":1},)"
                R"("created_at":)",
                json::dump(list[1]["created_at"]), "}"));
  EXPECT_EQ(json::dump(list[2]["aliases"]), R"(["Blue Harbor","Blue Harbor Ltd"])");
  EXPECT_EQ(list[2]["hint"], "legal form Ltd");
  EXPECT_THAT(json::dump(dict("list", {{"with_usage", false}})), Not(HasSubstr("used_in")));
}

// The list is written byte for byte as it was when each view was built as a tree first; ids are given as
// the order of their entries, as they are new in each vault.
TEST_F(DictCommands, TheListIsWrittenExactly) {
  sent("Dr {PERSON Lee}");
  stored_in_a_document(sent("{PERSON Ann Lee} of Blue Harbor Ltd, or A. Lee"));
  const json::Value quoted = redact("Zoë \"Zed\" Ó Dálaigh-Łukasz", "PERSON");
  dict("update", {{"entity_id", quoted},
                  {"aliases", json::Array{"Zoe O Dalaigh", "ZOË \\ Ó DÁLAIGH"}},
                  {"name", json::Object{{"title", "Dr"}, {"first", "Zoë"}, {"last", "Ó Dálaigh-Łukasz"}}}});
  dict("update", {{"entity_id", redact("Acme GmbH", "ORG")}, {"description", "Makes\tbolts\u0001 in Köln"}});
  dict("delete", {{"entity_id", redact("3 March 2021", "DATE")}});
  redact("+44 20 7946 0000", "PHONE");
  const std::string erased = json::decode<std::string>(redact("Gone", "CUSTOM"));
  state.with_conn([&](db::Connection& conn) {
    conn.execute("UPDATE entity SET canonical_value = '' WHERE id = ?1", erased);
  });

  const std::string args = json::write(json::Object{{"args", json::Object{{"workspace_id", workspace_id}}}});
  std::string reply = core.dispatcher().dispatch(state, "dict_list", args).body;
  const json::Value list = json::parse(reply);
  for (size_t i = 0; i < list.items().size(); ++i) {
    reply = text::replace_all(reply, list[i]["id"].text(), text::concat("id", i));
    for (const char* time : {"created_at", "retired_at"}) {
      if (list[i].find(time)) reply = text::replace_all(reply, list[i][time].text(), "t");
    }
  }
  reply = text::replace_all(reply, workspace_id, "ws");
  EXPECT_EQ(
      reply,
      R"([{"id":"id0","workspace_id":"ws","type":"PERSON","token":"PERSON_1","canonical_value":"Lee",)"
      R"("aliases":["Lee"],"forms":[],"name":{"title":"Dr","last":"Lee","sure":true},"merged_into":"id1",)"
      R"("used_in":{"chats":0,"docs":0},"created_at":"t"},)"
      R"({"id":"id1","workspace_id":"ws","type":"PERSON","token":"PERSON_2","canonical_value":"Ann Lee",)"
      R"("aliases":["Ann Lee"],"forms":["Lee","A. Lee","Dr Lee"],)"
      R"("name":{"first":"Ann","last":"Lee","sure":true},)"
      R"("variants":{"first":"Ann","first_initial":"Ann L.","initial_last":"A. Lee","last":"Lee",)"
      R"("last_first":"Lee, Ann","last_initial":"Lee, A."},"used_in":{"chats":0,"docs":1},)"
      R"("created_at":"t"},)"
      R"({"id":"id2","workspace_id":"ws","type":"ORG","token":"ORG_1","canonical_value":"Blue Harbor Ltd",)"
      R"("aliases":["Blue Harbor","Blue Harbor Ltd"],"forms":[],"used_in":{"chats":0,"docs":1},)"
      R"("created_at":"t","hint":"legal form Ltd"},)"
      R"({"id":"id3","workspace_id":"ws","type":"PERSON","token":"PERSON_3","canonical_value":"A. Lee",)"
      R"("aliases":["A. Lee"],"forms":[],"name":{"first":"A.","last":"Lee","sure":true},)"
      R"("variants":{"last":"Lee","last_initial":"Lee, A."},"merged_into":"id1",)"
      R"("used_in":{"chats":0,"docs":1},"created_at":"t"},)"
      R"({"id":"id4","workspace_id":"ws","type":"PERSON","token":"PERSON_4",)"
      R"("canonical_value":"Zoë \"Zed\" Ó Dálaigh-Łukasz",)"
      R"("aliases":["ZOË \\ Ó DÁLAIGH","Zoe O Dalaigh","Zoë \"Zed\" Ó Dálaigh-Łukasz"],"forms":[],)"
      R"("name":{"title":"Dr","first":"Zoë","last":"Ó Dálaigh-Łukasz","sure":true},)"
      R"("variants":{"first":"Zoë","first_initial":"Zoë D.","initial_last":"Z. Ó Dálaigh-Łukasz",)"
      R"("last":"Ó Dálaigh-Łukasz","last_first":"Ó Dálaigh-Łukasz, Zoë",)"
      R"("last_initial":"Ó Dálaigh-Łukasz, Z.","last_short":"Dálaigh-Łukasz"},)"
      R"("used_in":{"chats":0,"docs":0},"created_at":"t"},)"
      R"({"id":"id5","workspace_id":"ws","type":"ORG","token":"ORG_2","canonical_value":"Acme GmbH",)"
      R"("aliases":["Acme GmbH"],"forms":[],"used_in":{"chats":0,"docs":0},"created_at":"t",)"
      R"("description":"Makes\tbolts\u0001 in Köln","hint":"Makes\tbolts\u0001 in Köln; legal form GmbH"},)"
      R"({"id":"id6","workspace_id":"ws","type":"DATE","token":"DATE_1","canonical_value":"3 March 2021",)"
      R"("aliases":[],"forms":[],"used_in":{"chats":0,"docs":0},"created_at":"t","retired_at":"t",)"
      R"("hint":"a date in March 2021"},)"
      R"({"id":"id7","workspace_id":"ws","type":"PHONE","token":"PHONE_1",)"
      R"("canonical_value":"+44 20 7946 0000","aliases":["+44 20 7946 0000"],"forms":[],)"
      R"("used_in":{"chats":0,"docs":0},"created_at":"t","hint":"a phone number in the United Kingdom"}])");
}

TEST_F(DictCommands, ARedactedValueIsReplacedWhateverWouldHaveExcusedIt) {
  sent("{ORG Apple}");
  const Policy policy{.detection_categories = {"email"}, .never_replace = {"ZORBTON", "Quuxley"}};
  call("workspace_update", {{"id", workspace_id}, {"policy", json::encode(policy)}});
  for (const char* value : {"Focus", " Zorbton ", "apple"}) redact(value, "ORG");
  EXPECT_EQ(sent("Focus, Zorbton, apple, {ORG Quuxley}"), "[ORG_2], [ORG_3], [ORG_1], Quuxley");

  call("settings_set", {{"global_never_replace", json::Array{"osprey"}}});
  EXPECT_EQ(ERROR_OF(redact("Osprey", "ORG")).code, "dict.never_replaced");
  EXPECT_EQ(ERROR_OF(redact(" ", "ORG")).code, "dict.empty_value");
  EXPECT_EQ(ERROR_OF(redact("two\nlines", "ORG")).code, "dict.too_long");
  EXPECT_EQ(ERROR_OF(redact(std::string(201, 'x'), "ORG")).code, "dict.too_long");
  EXPECT_NO_THROW(redact(text::to_utf8(std::u32string(200, U'é')), "ORG"));
}

TEST_F(DictCommands, AnEditKeepsCorrectedNamePartsUntilTheValueChanges) {
  const json::Value id = redact("Lee Ann", "PERSON");
  const auto update = [&](json::Object args) {
    args.emplace_back("entity_id", id);
    return dict("update", args);
  };
  update({{"name", json::Object{{"title", "Dr"}, {"first", " Ann "}, {"middle", " "}, {"last", "Lee"}}}});
  EXPECT_EQ(json::dump(update({{"canonical_value", "Lee Ann "}})["name"]),
            R"({"title":"Dr","first":"Ann","last":"Lee","sure":true})");

  redact("Zorbton", "LOCATION");
  const json::Value view =
      update({{"canonical_value", "Ann Roe"}, {"aliases", json::Array{" ", " Pip ", "pip", "Zorbton"}}});
  EXPECT_EQ(json::dump(view["name"]), R"({"title":"Dr","first":"Ann","last":"Roe","sure":true})");
  EXPECT_EQ(json::dump(view["aliases"]), R"(["Ann Roe","Lee Ann","Pip"])");
  EXPECT_EQ(ERROR_OF(update({{"canonical_value", " "}})).code, "dict.empty_value");
}

TEST_F(DictCommands, NamesInADescriptionBecomeEntries) {
  const json::Value id = redact("Acme Ltd", "ORG");
  service.knows("Ann Lee", EntityType::Person);
  EXPECT_EQ(dict("update", {{"entity_id", id}, {"description", " Run by Ann Lee "}})["hint"],
            "Run by [PERSON_1]; legal form Ltd");

  service.fails("/detect", 401);
  EXPECT_EQ(ERROR_OF(dict("update", {{"entity_id", id}, {"description", "Run by Bo Roe"}})).code,
            "sidecar.unauthorized");
  EXPECT_EQ(dict("list")[0]["description"], "Run by Ann Lee");
  EXPECT_EQ(dict("update", {{"entity_id", id}, {"description", " "}})["hint"], "legal form Ltd");
}

TEST_F(DictCommands, AnEditThatCannotStoreAnAliasChangesNothing) {
  const json::Value id = redact("Acme", "ORG"), before = dict("list");
  state.with_conn([](db::Connection& conn) {
    conn.execute_script(R"(CREATE TEMP TRIGGER full_disk BEFORE INSERT ON entity_alias WHEN NEW.value = 'Zed'
                           BEGIN SELECT RAISE(ABORT, 'full'); END)");
  });
  EXPECT_EQ(ERROR_OF(dict("update",
                          {{"entity_id", id}, {"canonical_value", "Apex"}, {"aliases", json::Array{"Zed"}}}))
                .code,
            "db");
  EXPECT_EQ(dict("list"), before);
}

TEST_F(DictCommands, ANameIsLinkedToAnEntryAndSplitOffAgain) {
  const json::Value ann = redact("Ann Lee", "PERSON"), bo = redact("Bo Lee", "PERSON");
  const auto link = [&](std::string name, json::Value id) {
    return dict("link_name", {{"value", name}, {"type", "PERSON"}, {"entity_id", id}})["token"];
  };
  const auto split = [&](std::string name) {
    return dict("split", {{"entity_id", ann}, {"value", name}})["token"];
  };

  EXPECT_EQ(link("Lee", ann), "PERSON_1");
  EXPECT_EQ(link("lee", nullptr), "PERSON_1");
  EXPECT_EQ(ERROR_OF(link("Lee", bo)).code, "dict.taken");
  EXPECT_EQ(ERROR_OF(link(" ", bo)).code, "dict.empty_value");
  EXPECT_EQ(sent("Lee"), "[PERSON_1.last]");

  EXPECT_EQ(ERROR_OF(split("ann lee")).code, "dict.own_value");
  EXPECT_EQ(ERROR_OF(split("Bo Lee")).code, "dict.not_a_form");
  EXPECT_EQ(split("Lee"), "PERSON_3");
  EXPECT_EQ(link("Ann", nullptr), "PERSON_4");
  EXPECT_EQ(sent("Lee, then Ann, then {PERSON Cy Roe}"), "[PERSON_3], then [PERSON_4], then [PERSON_5]");
  EXPECT_THAT(json::dump(dict("list")), Not(HasSubstr("merged_into")));
}

TEST_F(DictCommands, NeverReplaceCoversAMergedGroupAndIsAudited) {
  sent("Dr {PERSON Lee}");
  sent("{PERSON Ann Lee}");
  const json::Object partial{{"entity_id", dict("list")[0]["id"]}};
  EXPECT_EQ(json::dump(dict("never_replace", partial)), R"({"never_replace":["Ann Lee","Lee"]})");
  EXPECT_EQ(json::dump(dict("never_replace", partial)), R"({"never_replace":[]})");
  EXPECT_EQ(sent("{PERSON Ann Lee} and {PERSON Lee}"), "Ann Lee and Lee");
  state.with_conn([](db::Connection& conn) {
    EXPECT_THAT(conn.query("SELECT status_reason FROM audit").all<std::string>(),
                ElementsAre("2 never-replace term(s) added"));
  });
}

TEST_F(DictCommands, NeverReplacingTheSpellingsChosenLeavesTheEntryReplacingTheRest) {
  sent("{ORG NDA}");
  const json::Value id = dict("list")[0]["id"];
  dict("update", {{"entity_id", id}, {"aliases", json::Array{"NDA Unilateral"}}});
  const json::Object chosen{{"entity_id", id}, {"values", json::Array{" nda ", "NDA"}}};
  EXPECT_EQ(json::dump(dict("never_replace", chosen)), R"({"never_replace":["nda"]})");
  EXPECT_EQ(sent("NDA and NDA Unilateral"), "NDA and [ORG_1]");
  EXPECT_EQ(dict("list")[0]["canonical_value"], "NDA Unilateral");

  const json::Object last{{"entity_id", id}, {"values", json::Array{"NDA Unilateral"}}};
  EXPECT_EQ(json::dump(dict("never_replace", last)), R"({"never_replace":["NDA Unilateral"]})");
  EXPECT_THAT(json::dump(dict("list")[0]), HasSubstr("retired_at")) << "nothing left to replace";
}

TEST_F(DictCommands, DeletingRetiresAndDeletingAllErases) {
  dict("delete", {{"entity_id", redact("Zorbton", "LOCATION")}});
  redact("Quuxley", "LOCATION");
  EXPECT_THAT(json::dump(dict("list")[0]), HasSubstr("retired_at"));
  EXPECT_EQ(sent("Zorbton, Quuxley"), "Zorbton, [LOCATION_2]");

  EXPECT_EQ(dict("delete_all")["erased"], 2);
  EXPECT_EQ(json::dump(dict("list")), "[]");
  EXPECT_EQ(sent("Quuxley, {LOCATION Zorbton}"), "Quuxley, [LOCATION_3]");
  EXPECT_EQ(json::dump(call("dict_delete_all", {{"workspace_id", "gone"}})), R"({"erased":0})");
}

TEST_F(DictCommands, AnotherWorkspacesEntryIsOutOfReach) {
  const json::Value id = redact("Zorbton", "LOCATION");
  workspace_id =
      json::decode<std::string>(call("workspace_create", {{"name", "Other"}, {"colour", "#112233"}})["id"]);
  for (auto action : {"update", "split", "link_name", "never_replace", "delete"}) {
    EXPECT_EQ(ERROR_OF(dict(action, {{"entity_id", id}, {"value", "Zed"}, {"type", "ORG"}})).code,
              "dict.not_found")
        << action;
  }
  EXPECT_EQ(sent("Zorbton"), "Zorbton");
}

}
}
