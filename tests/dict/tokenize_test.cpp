/*
 * Replaces personal values in a text with numbered placeholders and checks which spellings of a
 * known value count as a mention of it. In the sample texts {TYPE value} marks what a detector
 * would have spotted; everything else has to be found from the dictionary, from fixed patterns
 * such as e-mail addresses, or from the wording nearby. Calls to sent and run store new entries,
 * so the statements of a test build on each other and the expected numbers depend on their order.
 * Later tests cover merging and splitting people, and the cached snapshot of the dictionary, which
 * has to follow each change to the stored data.
 */
#include "base/lists.h"
#include "dict/dictionary_test.h"
#include "dict/people.h"
#include "dict/tokenize/snapshot.h"

namespace quelmor::dict {
namespace {

using Tokenize = DictionaryTest;

TEST_F(Tokenize, AValueKeepsItsPlaceholderAndNumbersAreNeverReused) {
  const auto first = run("É ann@example.com, 12 High Street, ANN@example.com");
  EXPECT_EQ(first.text, "É [EMAIL_1], [ADDR_1], [EMAIL_1]");
  // Offsets count bytes: É takes two and the space one, so the address starts at 3 and its 15
  // bytes end at 18.
  EXPECT_EQ(first.replacements[0], (Replacement{3, 18, "EMAIL_1", entry("EMAIL_1").id}));
  // Three replacements but two new entries, as the address in capitals is the same value.
  EXPECT_THAT(lists::map(first.new_entries, &Entity::token), ElementsAre("EMAIL_1", "ADDR_1"));
  EXPECT_THAT(run("ann@example.com").new_entries, IsEmpty());

  // After retirement the same address gets a new number, so [EMAIL_1] in older texts never comes
  // to mean something else.
  assign::retire(conn, workspace_id, entry("EMAIL_1").id);
  EXPECT_EQ(sent("ann@example.com"), "[EMAIL_2]");
}

// Glued to a number, as in a user name, a value is still found; written with look-alike letters too.
TEST_F(Tokenize, KnownValuesAreFoundAsWholeWordsHoweverTheyAreSpaced) {
  know(Location, "Zorbton");
  know(Misc, "Blue Falcon");
  know(Phone, "(0) 12");
  know(Person, "Varnhagen");
  EXPECT_EQ(
      sent("ZORBTON's, Zorbton-on-Sea, 9Zorbton, Varnhagen2024, Vаrnhagen, ＶＡＲＮＨＡＧＥＮ, VΑRΝΗΑGΕΝ"),
      "[LOCATION_1]'s, [LOCATION_1]-on-Sea, 9[LOCATION_1], [PERSON_1]2024, [PERSON_1], [PERSON_1], "
      "[PERSON_1]");
  // Any run of spaces and line breaks matches the single space of the stored value. A letter
  // directly before the value rules it out, unlike the digit in 9Zorbton.
  EXPECT_EQ(sent("blue \r\n FALCON; (0) 12; x(0) 12"), "[MISC_1]; [PHONE_1]; x(0) 12");
}

// A name heads a compound or is a piece of a word in camel case; a short name or a word inside another word
// is no mention of it.
TEST_F(Tokenize, AKnownValueGluedToLettersIsFoundWhereItStillReadsAsTheName) {
  know(Person, "Varnhagen");
  know(Location, "Zorbton");
  know(Org, "Acme");
  know(Person, "Ann Lee");
  know(Person, "Hans Müller");
  know(Person, "Donald Smith");
  // Capitals decide most rows: AcmeHoldings is split where a new capital starts, while Acmeworks
  // and varnhagenstraße stay whole. A long name such as Varnhagen may also head a compound that
  // goes on in small letters. A hyphen after a last name makes another surname, so Smith-Jones is
  // left alone.
  for (auto [written, expected] : {
           std::pair{"the Varnhagenstraße, Varnhagens Briefe", "the [PERSON_1]straße, [PERSON_1]s Briefe"},
           {"VarnhagenGmbH, AcmeHoldings, acmeCorp", "[PERSON_1]GmbH, [ORG_1]Holdings, [ORG_1]Corp"},
           {"MrVarnhagen, @Varnhagen, Varnhagen’s", "Mr[PERSON_1], @[PERSON_1], [PERSON_1]’s"},
           {"the Zorbtonian coast", "the [LOCATION_1]ian coast"},
           {"Müllerstraße, MüllerAG", "[PERSON_3.last]straße, [PERSON_3.last]AG"},
           {"Herr Мüller und Frau Мΰller", "Herr [PERSON_3.last] und Frau Мΰller"},  // Cyrillic М
           {"Smith-Jones, Müller-Lüdenscheidt", "Smith-Jones, Müller-Lüdenscheidt"},
           {"varnhagenstraße, Acmeworks, Annual, LeeAnn, Annlee",
            "varnhagenstraße, Acmeworks, Annual, LeeAnn, Annlee"},
           {"Smithson, Johnson, McDonald, Donaldson", "Smithson, Johnson, McDonald, Donaldson"},
           {"{PERSON Anna Zorbtonova} wrote", "[PERSON_5] wrote"},
       }) {
    EXPECT_EQ(sent(written), expected);
    // Forgets the forms that this row recorded, so that each row is judged without help from the
    // ones before it.
    conn.execute("DELETE FROM entity_form");
  }
}

// German writes its nouns with a capital and its compounds as one word: there a known value heads no
// compound but its own genitive, or a noun stored once by mistake would be replaced inside every compound.
TEST_F(Tokenize, WhereEveryNounHasACapitalAKnownValueHeadsOnlyItsGenitive) {
  know(Org, "Recht");
  know(Person, "Kessler");
  // In the short samples of the previous test Varnhagenstraße was replaced. This full German
  // sentence leaves Kesslerstraße whole and replaces only Kesslers.
  EXPECT_EQ(
      sent("Die Rechtsprechung ist in der Sache klar, und Kesslers Briefe liegen bei der Kesslerstraße."),
      "Die Rechtsprechung ist in der Sache klar, und [PERSON_1]s Briefe liegen bei der Kesslerstraße.");
}

TEST_F(Tokenize, AnOrdinaryWordCountsOnlyWhereItIsWrittenAsAName) {
  know(Org, "Apple");
  know(Org, "AIM");
  know(Person, "Grace");
  // Apple is found with a capital or in capitals, but AIM only exactly as stored, since Aim may
  // just begin a sentence. A person's name is found in small letters too.
  EXPECT_EQ(sent("apple Apple APPLE, aim Aim AIM, grace"),
            "apple [ORG_1] [ORG_1], aim Aim [ORG_2], [PERSON_1]");
  // The lists know no Portuguese, but the capital it was found with says as much.
  know(Org, "Poder");
  EXPECT_EQ(sent("o Poder Executivo e o poder de iniciativa"), "o [ORG_3] Executivo e o poder de iniciativa");
  // So do words of which one is of another language; English ones are found in any letter case.
  know(Org, "Administração Pública");
  know(Org, "National Widgets");
  EXPECT_EQ(sent("a Administração Pública e a administração pública; national widgets"),
            "a [ORG_4] e a administração pública; [ORG_5]");
}

// Stored by an earlier reading, a small word would otherwise be replaced across the workspace and its
// languages.
TEST_F(Tokenize, ASmallWordStoredAsANameStandsForNobody) {
  know(Person, "de");
  know(Org, "SRA");
  know(Person, "Camille Rousseau");
  // The stored "de" holds number 1, which is why Camille Rousseau is PERSON_2, yet neither it nor
  // SRA is replaced in the text.
  EXPECT_EQ(sent("De : Camille Rousseau. Merci de me transmettre le dossier de la Sra. Vidal."),
            "De : [PERSON_2]. Merci de me transmettre le dossier de la Sra. Vidal.");
}

TEST_F(Tokenize, AValueSpottedOnceIsReplacedEverywhereInItsText) {
  // The whole text is searched again with what was spotted in it, so the Smith before the full
  // name is replaced as well as the John after it.
  EXPECT_EQ(
      sent("In Zorbton, Smith met {PERSON John Smith} of {LOCATION Zorbton}. John left ZORBTON."),
      "In [LOCATION_1], [PERSON_1.last] met [PERSON_1] of [LOCATION_1]. [PERSON_1.first] left [LOCATION_1].");
  // The guess "Lee" is widened to the full name given later, so the two do not become two people.
  EXPECT_EQ(sent("Ann {PERSON Lee} is {PERSON Ann Lee}."), "[PERSON_2] is [PERSON_2].");
}

TEST_F(Tokenize, PartsOfAKnownNameCarryTheirForm) {
  know(Person, "John Quincy Smith");
  // The suffix records how the name was written, so that the same form can be put back. Jonny
  // counts as John, but the initials after it do not fit Quincy Smith and stay. Words caught in a
  // guess by mistake, such as "Name:" and "Date", are given back to the text.
  for (auto [written, expected] : {
           std::pair{"John Smith", "[PERSON_1.first_last]"},
           {"John Q. Smith", "[PERSON_1.first_mi_last]"},
           {"Mr Smith's", "Mr [PERSON_1.last]'s"},
           {"J.Q. Smith", "[PERSON_1.initials_last]"},
           {"Smith, John Q. said", "[PERSON_1.last_first_mi] said"},
           {"Smith, J. said", "[PERSON_1.last_initial] said"},
           {"Smith J. said", "[PERSON_1.last_initial] said"},
           {"John S. said, John S said", "[PERSON_1.first_initial] said, [PERSON_1.first_initial] said"},
           {"Jonny S. K. said", "[PERSON_1.first] S. K. said"},
           {"{PERSON John} Smith", "[PERSON_1.first_last]"},
           {"{PERSON Name: John Quincy Smith Date}", "Name: [PERSON_1] Date"},
           {"Smithson, Smith-Jones, smith", "Smithson, Smith-Jones, smith"},
       }) {
    EXPECT_EQ(sent(written), expected);
    conn.execute("DELETE FROM entity_form");
  }
  // None of the spellings above created a second person.
  EXPECT_THAT(db::entity::list(conn, workspace_id), SizeIs(1));
}

TEST_F(Tokenize, AWayOfWritingANameIsFoundOnceItWasSeen) {
  know(Person, "William Smith");
  // A short form is not taken for William on its own: only the last name is known. Once a detector
  // has marked Bill Smith it has its own entry, and from then on it is found unmarked, in small
  // letters and after another given name.
  EXPECT_EQ(sent("Bill Smith and Billy Smith"), "Bill [PERSON_1.last] and Billy [PERSON_1.last]");
  EXPECT_EQ(sent("{PERSON Bill Smith} signed"), "[PERSON_2] signed");
  EXPECT_EQ(sent("Bill Smith, bill smith and John Bill Smith"), "[PERSON_2], [PERSON_2] and John [PERSON_2]");
}

TEST_F(Tokenize, AFormSeenEarlierDoesNotRuleOutAnotherForm) {
  know(Person, "John Quincy Smith");
  EXPECT_EQ(sent("J.Q. Smith"), "[PERSON_1.initials_last]");
  EXPECT_EQ(sent("Smith J. said"), "[PERSON_1.last_initial] said");
  // K fits neither John nor Quincy, so this is a new person, although "Smith J." with the same
  // layout was just accepted as a form of the first.
  EXPECT_EQ(sent("{PERSON Smith K.} said"), "[PERSON_2] said");
  EXPECT_THAT(db::entity::list(conn, workspace_id), SizeIs(2));
}

TEST_F(Tokenize, NamesakesAreNotTakenForEachOther) {
  // Mr and Mrs cannot be one person, so the bare Smith gets its own entry. With the title Mr, the
  // same last name leads back to John Smith.
  EXPECT_EQ(sent("Mr {PERSON John Smith} and Mrs {PERSON Smith}"), "Mr [PERSON_1] and Mrs [PERSON_2]");
  EXPECT_EQ(sent("Mr Smith"), "Mr [PERSON_1.last]");

  know(Org, "Ford");
  // Ford alone stays the company that was stored under exactly that name, though it is now also
  // somebody's last name.
  EXPECT_EQ(sent("{PERSON Henry Ford} of Ford"), "[PERSON_3] of [ORG_1]");
  // The initials before the marked Tolkien are drawn into the placeholder instead of being left in
  // the clear.
  EXPECT_EQ(sent("{PERSON Jane Smith}, J.R. {PERSON Tolkien}"), "[PERSON_4], [PERSON_5]");
}

TEST_F(Tokenize, CompaniesAreFoundByTheirFirstWordAndTheirCode) {
  know(Org, "Acmeworks Widgets Ltd");
  know(Org, "National Widgets plc");
  // The first word alone is enough for Acmeworks, but not for National, which too many names begin
  // with.
  EXPECT_EQ(sent("ACMEWORKS, Acmeworks, ACMW, national widgets, National"),
            "[ORG_1], [ORG_1], [ORG_1], [ORG_2], National");
  // Another company that shares the first word gets its own entry, while extra words before a
  // known name stay in the text.
  EXPECT_EQ(sent("{ORG Acmeworks Holdings}, {ORG Bank of Acmeworks Widgets}"), "[ORG_3], Bank of [ORG_1]");
  // Two companies now begin with Acmeworks, so the code no longer points to one of them and is
  // left as it is.
  EXPECT_EQ(sent("ACMW"), "ACMW");
  // A word of the law names no body on its own.
  know(Org, "Landgericht Hamburg");
  EXPECT_EQ(sent("Das Landgericht hat entschieden."), "Das Landgericht hat entschieden.");
  // A first word found with its capital may be an ordinary word of a language that the lists do not know.
  know(Org, "Servicio de Urgencias Médicas");
  EXPECT_EQ(sent("el servicio de guardia del Servicio"), "el servicio de guardia del [ORG_5]");
}

TEST_F(Tokenize, APersonBeforeAndIsNoPartOfTheCompanyAfterIt) {
  EXPECT_EQ(sent("The agreement between {PERSON John Smith} and Acme Holdings Ltd is signed."),
            "The agreement between [PERSON_1] and [ORG_1] is signed.");
  know(Org, "Grace Holdings Ltd");
  // Grace is the first word of a known company, but between ordinary words it reads as a given
  // name and must not become that company.
  EXPECT_EQ(sent("Ask John and Grace about it."), "Ask [PERSON_1.first] and Grace about it.");
}

TEST_F(Tokenize, AKnownPersonInsideALongerGuessLeavesNoPartOfItInTheClear) {
  know(Person, "Loon");
  know(Person, "Davis");
  // The longer guess wins over the known Loon and Davis inside it. Replacing only those would
  // leave "Duco van" or "Reynolds and Williamson" readable.
  EXPECT_EQ(sent("{PERSON Duco van Loon} wrote to {ORG Davis, Reynolds and Williamson}."),
            "[PERSON_3] wrote to [ORG_1].");
}

TEST_F(Tokenize, AShortNameStandsForItsParty) {
  EXPECT_EQ(sent("{PERSON Ann Lee} of Blue Harbor Trading Limited (\"BHT\") signs for BHT."),
            "[PERSON_1] of [ORG_1] (\"[ORG_1]\") signs for [ORG_1].");
  EXPECT_EQ(sent("with Kestrel Ltd of {PERSON Otley Moor} (“Kestrel”)"),
            "with [ORG_2] of [PERSON_2] (“[ORG_2]”)");
  // With no company name to attach it to, the quoted name becomes an entry of its own; Customer is
  // a role in the contract and stays.
  EXPECT_EQ(sent("the Supplier (“Zorblat”) and the Buyer (“Customer”)"),
            "the Supplier (“[ORG_3]”) and the Buyer (“Customer”)");
  // The definition may come before the full name: both get one placeholder, though the short name
  // is met first.
  EXPECT_EQ(sent("“OWG” means Orkney Wool Guild."), "“[ORG_4]” means [ORG_4].");

  // A never-name counts once a document has defined it for a company.
  EXPECT_EQ(sent("Joint Steering Group (“JSC”), Clyde River Mills Ltd (“CRM”)"),
            "Joint Steering Group (“JSC”), [ORG_5] (“[ORG_5]”)");
}

TEST_F(Tokenize, ANeverReplaceTermShieldsOnlyWhatLiesInsideIt) {
  know(Person, "Edith Smith");
  know(Location, "Zorbton");
  policy.never_replace = {"IT", "Zorbton University", "Edith"};
  // Edith is kept where it stands alone, but not as part of the longer Edith Smith. The term with
  // a space matches across two spaces, and "Universitys" is a different word, so the Zorbton
  // before it is replaced.
  EXPECT_EQ(sent("IT told Edith Smith of Zorbton  University, and Edith of Zorbton Universitys"),
            "IT told [PERSON_1] of Zorbton  University, and Edith of [LOCATION_1] Universitys");
}

TEST_F(Tokenize, ACategoryThatIsOffIsNotLookedFor) {
  know(Person, "John Smith");
  know(Custom, "Zorblat");
  EXPECT_EQ(sent("Smith"), "[PERSON_1.last]");
  policy.detection_categories = {"email"};
  store_policy();
  // Custom entries are not subject to the list of categories, so Zorblat is still replaced when
  // only e-mail is on.
  EXPECT_EQ(sent("John Smith, Smith, Zorblat"), "John Smith, Smith, [CUSTOM_1]");
}

TEST_F(Tokenize, ThePreviewNamesEntriesOrCandidatesAndChangesNothing) {
  const Entity smith = know(Person, "John Smith"), roe = know(Person, "John Roe");
  const Marked marked("John Roe; Smith; John; a@example.com");
  const auto found = tokenize::names_to_replace(conn, workspace_id, marked.text, marked.detect(), {});
  // Four outcomes: a full name gives just its token, a part adds the entry and its full value, a
  // part that fits two people lists both as candidates, and an address without an entry has no
  // token yet.
  EXPECT_EQ(
      json::write(found),
      text::concat(R"([{"start":0,"end":8,"type":"PERSON","token":"PERSON_2"},)",
                   R"({"start":10,"end":15,"type":"PERSON","token":"PERSON_1.last","entity_id":")", smith.id,
                   R"(","full":"John Smith"},{"start":17,"end":21,"type":"PERSON","candidates":[)",
                   R"({"entity_id":")", smith.id, R"(","token":"PERSON_1","value":"John Smith"},)",
                   R"({"entity_id":")", roe.id, R"(","token":"PERSON_2","value":"John Roe"}]},)",
                   R"({"start":23,"end":36,"type":"EMAIL"}])"));
  EXPECT_THAT(db::entity::list(conn, workspace_id), SizeIs(2));
}

TEST_F(Tokenize, AFullNameMayStandForThoseWhoseMiddleNamesAgree) {
  for (const char* value : {"John Smith", "John Q. Smith", "John Quincy Smith", "John William Smith",
                            "John B. Smith", "Jack Bill Smith", "John Quincy Adams Smith", "Jane Q. Smith"}) {
    know(Person, value);
  }
  const auto& snapshot = tokenize::Snapshot::current(conn, workspace_id);
  // A missing middle name fits any, an initial fits names that begin with it, and Bill fits
  // William. So John Bill Smith may be 1 (no middle name), 4 (William) or 5 (B.). The entry that
  // is written exactly the same is not listed, which is why John Q. Smith omits PERSON_2.
  for (const auto& [written, tokens] : {
           std::pair{"John Bill Smith", "PERSON_1 PERSON_4 PERSON_5"},
           {"John Quentin Smith", "PERSON_1 PERSON_2"},
           {"John Q. Smith", "PERSON_1 PERSON_3 PERSON_7"},
           {"John Quincy Adams Smith", "PERSON_1 PERSON_2 PERSON_3"},
           {"John Smith", "PERSON_2 PERSON_3 PERSON_4 PERSON_5 PERSON_7"},
           {"Jack W. Smith", ""},
       }) {
    const auto found = snapshot.candidates(written);
    EXPECT_EQ(text::join(lists::map(found, &Entity::token), " "), tokens) << written;
  }
  // The second argument caps the list: three entries fit this name, as the first row shows.
  EXPECT_THAT(snapshot.candidates("John Bill Smith", 2), SizeIs(2));
}

using People = DictionaryTest;

TEST_F(People, AFullerNameBecomesTheValueUnderTheSamePlaceholder) {
  EXPECT_EQ(sent("Dr {PERSON John Smith}"), "Dr [PERSON_1]");
  // The entry takes the fuller value before the text is written, so the John Smith at the start
  // already comes out as a part of it.
  EXPECT_EQ(sent("John Smith is {PERSON John Quincy Smith}, or John Q. Smith"),
            "[PERSON_1.first_last] is [PERSON_1], or [PERSON_1.first_mi_last]");
  EXPECT_EQ(entry("PERSON_1").canonical_value, "John Quincy Smith");
  // The title stays in the text, outside the placeholder, but is remembered with the name and
  // survives the change of value.
  EXPECT_EQ(entry("PERSON_1").name->title, "Dr");
}

TEST_F(People, APartialNameJoinsItsOnlyFullNameUntilItIsSplitOff) {
  EXPECT_EQ(sent("Dr {PERSON Smith}"), "Dr [PERSON_1]");
  EXPECT_EQ(sent("{PERSON John Smith}"), "[PERSON_2]");
  // The older entry is merged into the fuller one, not the other way round, so Smith is now
  // written as a form of PERSON_2.
  EXPECT_EQ(entry("PERSON_1").merged_into, entry("PERSON_2").id);
  EXPECT_EQ(sent("Smith"), "[PERSON_2.last]");

  EXPECT_EQ(people::split(conn, workspace_id, entry("PERSON_2").id, "dr smith").token, "PERSON_1");
  // John Smith is still the only full name that fits, so without a memory of the split this join
  // would merge the two again.
  EXPECT_EQ(people::join(conn, workspace_id), 0u);
  EXPECT_EQ(sent("Smith"), "[PERSON_1]");
}

// Whatever the table of short forms says; a short form alone may still stand for the one full name it fits.
TEST_F(People, TwoFullNamesWithDifferentGivenNamesAreTwoPeople) {
  EXPECT_EQ(sent("Ms {PERSON Elena Zimmermann} sued Ms {PERSON Lena Zimmermann}."),
            "Ms [PERSON_1] sued Ms [PERSON_2].");
  EXPECT_EQ(sent("{PERSON Christina Berg} met {PERSON Tina Berg}."), "[PERSON_3] met [PERSON_4].");
  // Alex is short for Alexander, yet with a last name it is a full name of its own, and the
  // unmarked repeat goes to the entry that matches it exactly.
  EXPECT_EQ(sent("{PERSON Alexander Roth} wrote to {PERSON Alex Roth}. Alex Roth replied."),
            "[PERSON_5] wrote to [PERSON_6]. [PERSON_6] replied.");
  EXPECT_EQ(entry("PERSON_6").canonical_value, "Alex Roth");

  know(Person, "Katherine Webb");
  EXPECT_EQ(sent("{PERSON Kate} agreed with Katherine Webb."), "[PERSON_7.first] agreed with [PERSON_7].");
}

TEST_F(People, AnAmbiguousNameJoinsOnceOnlyOneFullNameIsLeft) {
  const Entity john = know(Person, "John Smith"), jane = know(Person, "Jane Smith");
  know(Person, "J. Smith");
  // J. fits both John and Jane, so nothing is joined; join returns how many entries it merged.
  // Retiring John leaves one full name that fits.
  EXPECT_EQ(people::join(conn, workspace_id), 0u);
  assign::retire(conn, workspace_id, john.id);
  EXPECT_EQ(people::join(conn, workspace_id), 1u);
  EXPECT_EQ(entry("PERSON_3").merged_into, jane.id);
}

TEST_F(People, OpeningAVaultRenewsKeysAndNamesAndJoins) {
  know(Person, "Mr O’Brien");
  const Entity full = know(Person, "Sean O’Brien");
  // Spoils the stored lookup keys and clears the parsed names, so the checks below hold only if
  // prepare rebuilds both when the vault is opened.
  conn.execute("UPDATE entity_alias SET value_key = value");
  conn.execute("UPDATE entity SET name = NULL");

  auto reopened = vault::open_as(folder / "test.vault", SecretString(test::kPassphrase), test::kCheapCosts,
                                 dict::people::prepare);
  // The key is in small letters with a straight apostrophe, and it leads to Sean's entry because
  // the partial name was joined to it as well.
  EXPECT_EQ(db::entity::find_by_value_key(conn, workspace_id, "mr o'brien").value().id, full.id);
  EXPECT_EQ(entry("PERSON_2").name.value().first, "Sean");
}

// A snapshot that misses a change lets a name out, or gives one placeholder to two values.
using Snapshots = DictionaryTest;

TEST_F(Snapshots, FollowEditsThatLeaveEveryCountAsItWas) {
  const Entity place = know(Location, "Zorbton"), person = know(Person, "John Smith");
  // This first call makes sure a snapshot exists before the edits. Without it the second call
  // would build a new one and prove nothing.
  EXPECT_EQ(sent("Zorbton, Quuxley, Roe"), "[LOCATION_1], Quuxley, Roe");

  db::entity::remove_alias(conn, workspace_id, place.id, "zorbton");
  assign::add_alias(conn, workspace_id, place.id, "Quuxley", AliasSource::User);
  db::entity::set_name(conn, workspace_id, person.id,
                       PersonName{.first = "John", .last = "Roe", .sure = true});
  // The parts of a name come from the stored name and not from the canonical value, which still
  // reads John Smith: Roe is found now and Smith is not.
  EXPECT_EQ(sent("Zorbton, Quuxley, Smith, Roe"), "Zorbton, [LOCATION_1], Smith, [PERSON_1.last]");
}

TEST_F(Snapshots, FollowPolicyEditsAndAWorkspaceThatIsGone) {
  know(Person, "John Smith");
  const auto tokens = [&] {
    return lists::map(tokenize::names_to_replace(conn, workspace_id, "John Smith met Smith", {}, {}),
                      [](const tokenize::NameFound& found) { return found.token.value_or("-"); });
  };
  policy.detection_categories = {"email"};
  store_policy();
  EXPECT_THAT(tokens(), IsEmpty());
  policy.detection_categories = {"person"};
  store_policy();
  // The full name comes as the bare token and the later Smith with its form, in the order of the
  // text.
  EXPECT_THAT(tokens(), ElementsAre("PERSON_1", "PERSON_1.last")) << "as each leaves";

  db::workspace::remove(conn, workspace_id);
  EXPECT_THAT(tokens(), IsEmpty());
}

TEST_F(Snapshots, ForgetWhatWasRolledBack) {
  ERROR_OF(conn.transaction([&] {
    // The entry is seen inside the transaction, and the rollback takes back both the entry and its
    // number. A snapshot that kept it would give LOCATION_1 to Zorbton as well as to Quuxley.
    EXPECT_EQ(sent("{LOCATION Zorbton}"), "[LOCATION_1]");
    throw db::storage_error();
  }));
  know(Location, "Quuxley");
  EXPECT_EQ(sent("Quuxley, {LOCATION Zorbton}"), "[LOCATION_1], [LOCATION_2]");
}

TEST_F(Snapshots, SeeWhatAnotherConnectionWrote) {
  EXPECT_EQ(sent("Zorbton"), "Zorbton");
  // A second connection to the same file: nothing done through the first one announces the change
  // that follows.
  auto other = vault::open_as(folder / "test.vault", SecretString(test::kPassphrase), test::kCheapCosts);
  assign::assign_tracked(other.conn(), workspace_id, Location, "Zorbton");
  EXPECT_EQ(sent("Zorbton"), "[LOCATION_1]");
}

TEST_F(Snapshots, CatchUpAfterMoreChangesThanTheLogHolds) {
  const Entity busy = know(Location, "Quuxley");
  EXPECT_EQ(sent("Zorbton"), "Zorbton");
  know(Location, "Zorbton");
  conn.transaction([&] {
    // These writes concern another entry and come after Zorbton was added, so they push that
    // change out of the log. A snapshot that only replayed what the log still holds would miss it
    // and leave Zorbton in the text.
    for (int i = 0; i < 35'000; ++i) db::entity::set_kept_apart(conn, workspace_id, busy.id);
  });
  EXPECT_EQ(sent("Zorbton"), "[LOCATION_2]");
}

}
}
