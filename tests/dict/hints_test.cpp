/*
 * Checks what may be said about a placeholder without giving away the value behind it. Two kinds
 * of text are built: a glossary, which takes its hints from the value and from a stored
 * description, and a note that tells which defined term of a document stands for which
 * placeholder. Entries must exist before either is asked for, as the placeholders in the messages
 * are looked up in the workspace.
 */
#include "dict/hints.h"

#include "db/chunk.h"
#include "db/document.h"
#include "dict/defined.h"
#include "dict/dictionary_test.h"
#include "settings/settings.h"

namespace quelmor::dict {
namespace {

using Hints = DictionaryTest;

TEST_F(Hints, SayWhatAValueShowsOfItself) {
  // A hint says only what is certain: "03/04/2021" may be March or April, so only the year is
  // given, and a phone number without a country prefix gives nothing. An empty string here means
  // no hint.
  for (auto [type, value, hint] : {
           std::tuple{Org, "Acme CONSULTING Group Ltd.", "legal form Ltd; kind: Consulting Group"},
           {Org, "Müller GmbH & Co. KG", "legal form GmbH & Co. KG"},
           {Org, "Acme", ""},
           {Date, "3 Sept 2021", "a date in September 2021"},
           {Date, "03/04/2021", "a date in 2021"},
           {Phone, "+353 1 234 5678", "a phone number in Ireland"},
           {Phone, "+1 (415) 555-0132", "a phone number in the US or Canada"},
           {Phone, "020 7946 0000", ""},
           {Id, "CHE-123.456.789", "an identifier with country prefix CHE (Switzerland)"},
           {Id, "US12345", ""},
           {Iban, "GB82 WEST 1234 5698 7654 32", "a bank account (IBAN) in the United Kingdom"},
           {Person, "Ann Lee", ""},
       }) {
    EXPECT_EQ(hints::automatic(type, value).value_or(""), hint) << value;
  }
}

TEST_F(Hints, TheGlossaryListsEachPlaceholderOnceWithoutSensitiveTerms) {
  policy = {.detection_categories = {"person"}, .always_replace = {"Falcon"}};
  // The glossary is given no policy, only the workspace, so the policy has to be stored first.
  store_policy();
  settings::set(conn, {.global_always_replace = std::vector<std::string>{"Osprey"}});
  // Ten dates are needed to show that placeholders are sorted by number: as plain text, DATE_10
  // would come before DATE_2.
  for (int n = 1; n <= 10; ++n) know(Date, text::concat("1 May ", 2000 + n));
  know(Person, "Ann Lee");
  // A description is free text and can hold anything: a known name, a term of the workspace, a
  // term of the settings and an email address. Each must come out as a placeholder.
  db::entity::set_description(conn, workspace_id, know(Org, "Acme Ltd").id,
                              "Ann Lee's client for falcon and Osprey, ann@example.com");

  // ORG_1 appears in both messages but gets one line. PERSON_1 has no hint and ORG_7 no entry, so
  // neither is listed.
  const std::vector<std::string> messages{"[ORG_1] [DATE_10] [PERSON_1] [ORG_7]", "[DATE_2] [ORG_1]"};
  EXPECT_EQ(
      hints::glossary(conn, workspace_id, messages),
      "\n\nWhat some placeholders are, without their names (use these to tailor the answer; never treat "
      "them as names):\n- [DATE_2]: a date in May 2002\n- [DATE_10]: a date in May 2010\n"
      "- [ORG_1]: [PERSON_1]'s client for [CUSTOM] and [CUSTOM], [EMAIL]; legal form Ltd");
  // With no line to show, the heading is left out too.
  EXPECT_EQ(hints::glossary(conn, workspace_id, std::vector<std::string>{"[PERSON_1]"}), "");
}

// A date of birth, in whichever language it is announced, tells nothing of its month or year; the same date
// without the words says what a date says.
TEST_F(Hints, ADateOfBirthSaysNothingButWhatItIs) {
  // The six dates share month and year, so only the words around a placeholder can explain why
  // DATE_6 is described differently.
  for (int n = 1; n <= 6; ++n) know(Date, text::concat(n, " July 1972"));
  const std::vector<std::string> messages{
      "Born on [DATE_1] in Lyon.", "Date of birth: [DATE_2]",
      "Mme X, née le [DATE_3]",    "Herr Y, geb. [DATE_4], wohnhaft in Bonn",
      "ur. [DATE_5] w Łodzi",      "The hearing on [DATE_6]."};
  EXPECT_EQ(
      hints::glossary(conn, workspace_id, messages),
      "\n\nWhat some placeholders are, without their names (use these to tailor the answer; never treat "
      "them as names):\n- [DATE_1]: a date of birth\n- [DATE_2]: a date of birth\n- [DATE_3]: a date of "
      "birth\n- [DATE_4]: a date of birth\n- [DATE_5]: a date of birth\n- [DATE_6]: a date in July 1972");
}

using DefinedTermsNote = DictionaryTest;

TEST_F(DefinedTermsNote, OnlyAParenthesisThatNamesThePlaceholderDefines) {
  // Where "Buyer" is defined twice, the first definition counts, and [PERSON_2.last] is noted as
  // the whole person. Plural terms, and plain words such as "Deadline" for a date, get no note.
  for (auto [text, line] : {
           std::pair{"[ORG_1], a company at [ADDR_1] (the “Seller”)", R"("Seller" is [ORG_1])"},
           {"as of [DATE_1] (the \"Effective Date\") [PERSON_2.last] (“Buyer”) [ORG_1] (“Buyer”)",
            R"("Effective Date" is [DATE_1] and "Buyer" is [PERSON_2])"},
           {"[ORG_1] (“Seller” or “Vendor” or “Agent”)",
            R"("Seller" is [ORG_1], "Vendor" is [ORG_1] and "Agent" is [ORG_1])"},
           {"the shares of [ORG_1] (the “Shares”)", ""},
           {"[PERSON_1] and [PERSON_2] (the “Sellers”)", ""},
           {"[ORG_1] (together, the “Parties”)", ""},
           {"[DATE_1] (the “Deadline”), [ADDR_1] (the “Premises”), [ORG_1] (“Zorblat”)", ""},
       }) {
    // The 2 is the number under which the reader knows the document. An empty line expects an
    // empty note, without the opening words.
    EXPECT_EQ(defined::note({{2, defined::definitions(text)}}),
              *line ? text::concat("In document 2, ", line, ".\n") : "")
        << text;
  }
}

TEST_F(DefinedTermsNote, CoversTermsThatThePassagesUseButDoNotDefine) {
  know(Org, "Acme Ltd");
  const Entity partial = know(Person, "Mr Lee"), full = know(Person, "Ann Lee");
  // The stored text says [PERSON_1], but that entry now leads to Ann Lee, so the note must name
  // [PERSON_2].
  db::entity::set_merged_into(conn, workspace_id, partial.id, full.id);
  db::document::insert(conn, {.id = "deed", .workspace_id = workspace_id});
  db::chunk::insert(conn, {.id = "opening",
                           .document_id = "deed",
                           .workspace_id = workspace_id,
                           .text_tokenized = "[ORG_1] (“Seller”); [PERSON_1] (“Buyer”); [ORG_1] (“Agent”); "
                                             "[ORG_9] (“Lender”)"});

  // Only "Buyer" is left to explain: the passage defines "Seller" itself, "Agents" is not the term
  // "Agent", and the lender's [ORG_9] has no entry.
  const defined::Passages passages[] = {
      {3, "deed", "[ORG_1] (“Seller”) pays the Buyer, the Agents and the Lender."}};
  EXPECT_EQ(defined::note(defined::for_passages(conn, workspace_id, passages)),
            "In document 3, \"Buyer\" is [PERSON_2].\n");
}

}
}
