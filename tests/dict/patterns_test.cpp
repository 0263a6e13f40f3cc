/*
 * Checks what the pattern rules find by themselves, without guesses from the service. The expected
 * findings are written into each text: the marks are stripped, detection runs on the plain text,
 * and the marks written back from its spans must give the same string. A case therefore also fails
 * on a finding in a stretch that is left unmarked. The last test calls the date reader directly.
 */
#include "dict/marked.h"
#include "dict/patterns/validators.h"

namespace quelmor::dict {
namespace {

// The marks say what the rules must find by themselves.
void expect_found(std::initializer_list<std::string_view> cases, const Policy& policy = {}) {
  // The two empty arguments at the end of detect_given leave out the guesses and the defined
  // terms, so a mark in the input cannot help its own term to be found.
  for (std::string_view expected : cases) {
    const std::string text = Marked(expected).text;
    EXPECT_EQ(mark(text, detect_given(text, policy, {}, {})), expected);
  }
}

// Closing brackets, full stops and raised footnote digits after a value stay outside it.
TEST(Patterns, ContactDetails) {
  expect_found({
      "",
      "Write to {EMAIL Ann.Lee+tax@mail.example.co.uk}.",
      "See {EMAIL ann@example.com}² and {ORG Acme Ltd}¹.",
      "{PHONE +44 (20) 7946-0000}, {PHONE 020 7946 0000} or {PHONE (415) 555-0132}, not +44 12345",
      "(see {URL https://example.com/a?b=1}). Or {URL acme-widgets.co.uk/terms}, not Acme.Com or a-.com",
  });
}

// Card numbers carry a Luhn digit: in 4111 1111 1111 1111 the doubled digits give 8 + 14 and the
// others 8, together 30, which divides by 10. With a final 2 the sum is 31 and the number is
// refused.
TEST(Patterns, NumbersMustPassTheirChecks) {
  expect_found({
      "{IBAN GB82 WEST 1234 5698 7654 32} but not GB83 WEST 1234 5698 7654 32",
      "{CARD 4111-1111-1111-1111} but not 4111-1111-1111-1112, nor +4111111111111111",
      "{ID 078-05-1120} but not 666-05-1120 or 900-05-1120",
      "{ID INV-2024-0042} but not ISO-27001 or AB-1234",
      "{ID cus_9f8e7d6c5b4a} but not model_v2",
  });
}

// Digits or letters next to a number can be drawn into its match, such as the 12 of "12/27" or
// "EUR" after an IBAN. The number inside must still be found, with its exact bounds.
TEST(Patterns, ANumberIsFoundWhenItsMatchRunsOn) {
  expect_found({
      "{CARD 4111 1111 1111 1111} 12/27",
      "2 {CARD 4111 1111 1111 1111}, 12 {CARD 4111-1111-1111-1111}.",
      "{IBAN BE68 5390 0754 7034} EUR",
      "{IBAN BE68 5390 0754 7034} {IBAN GB82 WEST 1234 5698 7654 32}",
  });
}

// A label alone is not enough: "PENDING" has no digit. Four numbers with dots are no address after
// "section", nor as part of a longer row of five, and a number within a longer code is hidden with
// the whole code.
TEST(Patterns, Identifiers) {
  expect_found({
      "Invoice No: {ID 77/2031} and Invoice No: PENDING",
      "Account # {ID 55 01 23} but account 550123",
      "{ID DE123456789}, {ID CHE-123.456.789}, {ID AB 12 34 56 C}, {ID 00:1A:2b:3c:4d:5e}",
      "CVV is {ID 123}",
      "{ID 192.168.0.1}, section 1.2.3.4, version 1.192.168.0.1, the server at {ID 10.0.0.1}",
      "{ID X9-078-05-1120-B7}",
  });
}

// A month or a year alone is no date, and neither is a day with the short "set", although
// "settembre" in full is one.
TEST(Patterns, Dates) {
  expect_found({
      "{DATE 2024-03-01}, {DATE 1.3.24}, {DATE 1st March 2024}, {DATE Sept. 3, 2024}, in March, in 2024",
      "this {DATE 3rd day of May, 2021}.",
      // The months of the other languages that detection reads, as their calendars name them.
      "né le {DATE 4 août 1987}, lundi {DATE 10 février 2025}, le {DATE 1er mai}",
      "geboren {DATE 17 augustus 1983}; am {DATE 27. März 2014}; el {DATE 4 de agosto de 1987}",
      "Urteil vom {DATE 11. 8. 2015}, Rn. 9. 8. Absatz",
      "z dnia {DATE 10 marca 2024} r., {DATE 3 settembre 2020}, {DATE 12 de dezembro de 2019}",
      "but not 5 set or 12 sete",
      // A month of a year where it is one of birth, but not an edition's or a period's.
      "born in {DATE March 1972}, geboren im {DATE März 1972}, née en {DATE mars 1972}, nascido em {DATE "
      "julho "
      "de 1972}",
      "until March 2024, Stand Oktober 2016, in May",
      // A date's shape within a longer number is none: a Brazilian court's case number is one number.
      "Processo {ID 0016947-70.2017.8.07.0000}, versão 1.2.3.2024",
  });
}

// An address may run over a line break and may begin with a suite or a house name, but "Smith &
// Park House" before a street stays out. A hyphenated name with a number needs a street word, so
// "Marx-Engels 12" is none.
TEST(Patterns, Addresses) {
  expect_found({
      "at {ADDRESS 12 High St.} or {ADDRESS 12 High Street}.",
      "to {ADDRESS 1600 Pennsylvania Avenue N.W., Suite 4, Washington, DC 20500} today",
      "at {ADDRESS Suite 4, Kestrel House,\n12 High Street, Leeds LS1 4AB}",
      "Smith & Park House, {ADDRESS 12 High Street}",
      "at {ADDRESS Kestrel House, Mill Lane, Otley, Leeds LS21 3AB}",
      "in {ADDRESS Alt-Moabiter Straße 12a, 10115 Berlin} und {ADDRESS Am Markt 3-5}",
      "an {ADDRESS Karl-Marx-Straße 12}, {ADDRESS Konrad-Adenauer-Allee 3, 53113 Bonn}, nicht Marx-Engels 12 "
      "or O-Ring 12",
      "Austin, TX {ADDRESS 78701}; {ADDRESS P.O. Box 12, Salem, OR 97301}",
  });
}

// The title stays outside the mark, and a greeting to "Sir" or to a team names nobody.
TEST(Patterns, People) {
  expect_found({
      "Dear Dr. {PERSON Ann Lee},\nDear Sir,\nHi Billing Team,",
      "From: \"{PERSON Ann Lee}\" <{EMAIL ann@example.com}>",
      "Signed: {PERSON A. B. Lee}",
  });
}

// The words before a legal form decide: "a Delaware Corporation" describes a company, while the
// same words without the article name one. Small letters are accepted in "blue harbor GmbH" but
// not in "the blue GmbH".
TEST(Patterns, Companies) {
  expect_found({
      "The {ORG Blue Harbor Trading Limited} signed. This Ltd did not, nor did A B Ltd.",
      "with {ORG Acme, Inc}. and {ORG Tulip B.V.} and {ORG Müller GmbH & Co. KG}",
      "with {ORG J.P.Morgan Securities LLC}, a Delaware Corporation, or {ORG Delaware Corporation}",
      "Ask {ORG Kestrel Consulting} about Open Source Software",
      "von, {ORG blue harbor GmbH}, the blue GmbH",
      "BY\n{ORG BLUE HARBOR\n\n  TRADING INC}.",
  });
}

// The joining word divides only where the part before it has a legal form of its own. "Marks" has
// none, so "Marks and Spencer plc" stays one company, as does "GmbH & Co KG".
TEST(Patterns, TwoCompaniesJoinedByAndStayTwo) {
  expect_found({
      "between {ORG Acme Ltd} and {ORG Borealis Ltd}",
      "between {ORG Acme Ltd} & {ORG Borealis Software Ltd} und {ORG Müller GmbH}",
      "{ORG ACME LTD} AND\n{ORG BOREALIS LTD}",
      "with {ORG Marks and Spencer plc} or {ORG Müller GmbH & Co KG}",
  });
}

// With only e-mail addresses switched on, the link around this one is not reported, and it must
// not swallow the address either.
TEST(Patterns, ACategoryThatIsOffHidesNothingInsideIt) {
  expect_found({"https://example.com/?to={EMAIL ann@example.com}"}, {.detection_categories = {"Email"}});
}

TEST(Patterns, MonthAndYearAreReadOnlyWhereTheyAreCertain) {
  for (auto [date, month] : {std::pair{"3 Sept 2021", "September"},
                             {"2021-02-03", "February"},
                             {"13/04/2021", "April"},
                             {"04/13/2021", "April"},
                             {"03/04/2021", "none"},
                             {"2021-13-01", "none"}}) {
    // 13 can only be a day, so both "13/04/2021" and "04/13/2021" give April. "03/04/2021" could
    // be March or April and gives no month, and neither does a month 13. The year is read in each
    // case.
    EXPECT_EQ(patterns::month_and_year(date).month.value_or("none"), month) << date;
    EXPECT_EQ(patterns::month_and_year(date).year, 2021u) << date;
  }
}

}
}
