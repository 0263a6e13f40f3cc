/*
 * Checks the rule-based name finder against samples that carry their own answers: each guess is
 * written into the text as brackets with a type letter. A helper strips the marks, runs the finder
 * on the plain text, marks its guesses and compares the two strings. A missed name, a surplus one,
 * a wrong edge and a wrong type all show up as one differing string. The tests that don't fit this
 * form question the romanised text and the lexicon directly.
 */
#include "base/text.h"
#include "names/romanised.h"
#include "names/rule_finder.h"
#include "support/expect.h"

namespace quelmor::sidecar {
namespace {

// The text with each guess in brackets, after the first letter of its type.
std::string marked(std::string plain, float least_score) {
  // Built on the first call and kept for the whole run, so the samples share one finder.
  static const RuleFinder finder;
  const auto guesses = finder.find(plain);
  // Goes from the last guess to the first, because an insertion shifts all the text behind it.
  // With guesses at 0-3 and 8-10 in "Ann met Bo", marking Bo first leaves 0-3 still right for Ann.
  // This needs guesses in order of position and without overlap.
  for (const Guess& guess : guesses | std::views::reverse) {
    if (guess.score < least_score) continue;
    // The closing bracket goes in first: the opening mark is two bytes long and would push the end
    // offset out of place.
    plain.insert(guess.end, "]").insert(guess.start, text::concat(to_word(guess.type)[0], '['));
  }
  return plain;
}

// Each sample is both input and expected output, so a sample without marks asserts that nothing is
// found. Guesses below least_score are dropped before the comparison.
void expect_found(std::initializer_list<std::string> cases, float least_score = kLikely) {
  for (const std::string& expected : cases) {
    std::string plain = expected;
    // Marks are removed wherever they stand, so the plain text of a sample can't itself hold "]"
    // or a capital P, O or L followed by "[".
    for (const char* mark : {"P[", "O[", "L[", "]"}) plain = text::replace_all(plain, mark, "");
    EXPECT_EQ(marked(plain, least_score), expected);
  }
}

// Titles stay outside the brackets, and words such as Will, May and Mark count only where they
// serve as names: "Will Sarah come?" marks Sarah alone. In the last sample the accent is a code
// point of its own after the "e", and it must not split the name.
TEST(Names, People) {
  expect_found({
      "Mr P[Łukasz Żółć] met Dr. P[J.R. Okafor] and Mrs P[May].",
      "P[Anna van der Berg] and P[Jean-Luc D'Arcy] wrote to P[Omar al-Rashid].",
      "SIGNED BY P[JOHN SMITH] AND P[ZOË MÜLLER]",
      "Contact P[Priya Raghunathan]'s assistant, P[Mark Price], by Friday.",
      "It came before Judge P[Stone] and P[H. Winkler], and P[J.S.] appealed.",
      "Dear P[Bill],\n\nWill P[Sarah] come?\n\nKind regards,\nP[Grace]",
      "From: P[Xiadani Tlapa] <Xiadani.Tlapa@example.com>",
      "P[Will Smith] and P[Theresa May] met P[David Lane] in May 2020.",
      "Ms P[Field] objected. P[Field] later agreed.",
      "Name: P[Robert T. Hill Jr]. | Title: Managing Director",
      "what did P[john smith] say to P[sarah] about the price?",
      "P[Mark] owes P[Nguyen Van An] money. P[Brown] denied it. P[Ayla Çan] did not.",
      "Signed by P[Rene\u0301e Dubois].",
  });
}

// A legal form such as "Inc" belongs to the guess, but the full stop after it does not. "Bright
// Path" has no legal form of its own and is still expected as a firm, beside "a Delaware
// corporation".
TEST(Names, Organisations) {
  expect_found({
      "between O[Blue Harbor Holdings, Inc]. and O[Smith & Sons Ltd] today",
      "P[Ann Lee] and O[Zentrix GmbH] sued O[Marks and Spencer plc].",
      "The O[Ministry of Defence] asked O[Leeds Crown Court] and the O[Bank of England].",
      "Yesterday O[Okafor & Hale] wrote to O[St Mary's Hospital].",
      "O[NORTHWIND TRADERS LIMITED] (the \"Supplier\")",
      "with O[Bright Path], a L[Delaware] corporation, and O[Pinnacle Solutions]",
      "She left O[Apple] for O[AT&T], then advised the O[NHS].",
  });
}

// Gamble, Glass and Hope are also ordinary words, so the office before them has to count. The
// office alone is no name, and a lone capital is one in "Later K told" but not in "Plan A said".
TEST(Names, SurnamesAfterOfficesAndInitials) {
  expect_found({
      "The applicant, Mr P[A.B. Baka], was heard; Sergeant P[Gamble] arrested him.",
      "Detective Constable P[Glass] took notes. Lord Justice P[Brown] and Judge P[Hope] agreed.",
      "The Judge and the Lord Chancellor sat; Judge P[Hope]'s ruling stood.",
      "Later P[K] told the court that P[W.K.] had left; P[K] said so. Plan A said nothing.",
  });
}

// The last sample is the counterweight: two people or two towns joined by "and" must stay two
// guesses and not merge into a firm.
TEST(Names, FirmsOfPartners) {
  expect_found({
      "They hired O[Davis, Reynolds and Williamson] and O[Nolan and Sons].",
      "Ask O[Melo e Associados], O[Senn und Partner] or O[Martínez Chacón e Hijos].",
      "Pay O[Musil s.r.o.] and O[Valli-Tolomeo e figli], not O[Noto s.r.l.]",
      "P[Anna] and P[Smith] met; we flew from L[Cizre] and L[Nusaybin].",
  });
}

// The same word changes its part with its place: "Mobile" is a label before a colon and a town
// after "City:", while "Co." opens a county in "Co. Limerick" and belongs to a firm in "Smith &
// Co. Ltd".
TEST(Names, Places) {
  expect_found({
      "He lives at 12 L[Baker Street], L[London], and works in L[İzmir].",
      "They drove from L[San Luis Obispo] to L[Lake Tahoe].",
      "a L[Manchester]-based firm in the village of L[Kalogrea]",
      "the L[Republic of Ghana] and the L[United Kingdom]",
      "P[Victoria] lives in L[Reading].",
      "He was born in L[Adare], lived in L[Stockton-on-Tees] and in L[Aix-en-Provence].",
      "Name: P[Kaci Lang]\nMobile: (0412) 345 678\nCity: L[Mobile]",
      "She farmed at L[Adare], L[Co. Limerick], then near L[Ennis], L[Co Clare]. O[Smith & Co. Ltd] paid.",
  });
}

// The marks go into the text as written, so guesses must carry byte offsets of the original
// letters, not of a romanised spelling. Names also appear in inflected forms, as in "в Москве".
TEST(Names, CyrillicAndGreekLetters) {
  expect_found({
      "Договор подписали P[Иван Сергеевич Петров] и P[И. С. Петрова] в L[Москве].",
      "Уважаемый господин P[Кондратьев]!\n\nС уважением,\nP[Фёкла Петухова]",
      "Теперь работает в O[ООО «Ромашка]», а раньше в O[ЗАО Таисия], O[АО \"Вектор]\" и O[ТОВ Світанок].",
      "ФИО: P[Авдеев Аникита Юльевич]\nГород: L[Хасавюрт]\nТелефон: (945)220-09-41",
      "Позвоните P[Ю. Шевченко] або пану P[Ковальчуку] до L[Києва].",
      "Ο P[Γιώργος Παπαδόπουλος] και η P[Μαρία Γεωργίου] εργάζονται στην O[Αγγελοπούλου Ε.Π.Ε.].",
      "Για οποιαδήποτε απορία, καλέστε τον κύριο P[Νικολάου]. Η εταιρεία είναι στην L[Θεσσαλονίκη].",
      "Please ask P[Милан Бобылев] about O[Μιχαηλίδης, Δοξαράς and Βασιλείου] in L[Καβάλα].",
  });
}

TEST(Names, RomanisedWordsLeadBackToWhereTheyWereWritten) {
  // Text that is already in Latin letters gives no romanised copy at all, so callers must expect
  // an empty result.
  EXPECT_FALSE(Romanised::of("Ann Lee, 12 Baker Street").has_value());

  const std::string text = "Dr Ю. Шевченко (Київ), Ροδόπη-Αθήνα ok";
  const auto romanised = Romanised::of(text);
  ASSERT_TRUE(romanised.has_value());
  // The offsets below are looked up in this exact spelling, hence the assertion that stops the
  // test if it differs.
  ASSERT_EQ(romanised->text(), "Dr Y. Shevchenko (Kyyiv), Rodópi-Athína ok");
  const auto at = [](std::string_view in, std::string_view part) { return in.find(part); };
  const std::string& latin = romanised->text();
  for (const auto& [spelled, written] : std::vector<std::pair<std::string, std::string>>{
           {"Y.", "Ю."}, {"Shevchenko", "Шевченко"}, {"Kyyiv", "Київ"}, {"Athína", "Αθήνα"}, {"ok", "ok"}}) {
    const size_t start = at(latin, spelled);
    // Lengths differ between the two texts, so offsets need a map: "Shevchenko" takes bytes 6 to
    // 16 of the Latin text, and "Шевченко", at two bytes a letter, takes 7 to 23 of the original.
    EXPECT_EQ(romanised->original_start(start), at(text, written)) << spelled;
    EXPECT_EQ(romanised->original_end(start + spelled.size()), at(text, written) + written.size()) << spelled;
  }
  // Tells by offset whether a word was respelled: "Dr" was in Latin letters from the start.
  EXPECT_FALSE(romanised->romanised(at(latin, "Dr")));
  EXPECT_TRUE(romanised->romanised(at(latin, "Kyyiv")));
  // Inside a word, an offset leads to the edge of the word as written.
  EXPECT_EQ(romanised->original_start(at(latin, "chenko")), at(text, "Шевченко"));
  // The same inner offset, taken as an end, leads to the far edge: byte 23, where the space before
  // the bracket stands.
  EXPECT_EQ(romanised->original_end(at(latin, "chenko")), at(text, " (Київ"));
}

// "German" and "Kenyan" alone mark nothing, even before "Marks", yet "Kenyan Government" is an
// organisation and the accented "Germán" a first name.
TEST(Names, PeoplesAreNoNames) {
  expect_found({
      "paid in German Marks under the German Unification Treaty by a German national, Mr P[Karl Strobel]",
      "the O[Kenyan Government] wrote to P[Germán Rodríguez] in Kenyan Shillings",
  });
}

// Uses kPossible so that weak guesses count too: "Solutions" ends a firm's name in "Zentrix
// Solutions", but must not make one out of a job title.
TEST(Names, JobTitlesNameNoFirm) {
  expect_found(
      {"Best regards,\nP[Urban Cummerata]\nInvestor Solutions Consultant, O[Turcotte, Halvorson and Kovacek]",
       "Internal Division Technician at O[Zentrix Solutions]"},
      kPossible);
}

TEST(Names, CountriesTheirPeopleAndTheirLanguages) {
  static const RuleFinder finder;
  const std::vector<std::pair<std::string, std::string>> cases{
      {"latvija", "LV"},     {"latvia", "LV"}, {"latvian", "LV"},  {"german", "DE"},
      {"deutschland", "DE"}, {"kenyan", "KE"}, {"japanese", "JP"}, {"south african", "ZA"},
      {"nigerian", "NG"},    {"suomi", "FI"}};
  // Keys are in lower case, may hold two words, and lead to one region whether they name the
  // country, its people or the country in its own language.
  for (const auto& [key, region] : cases) EXPECT_EQ(finder.lexicon().region_of(key), region) << key;
  EXPECT_EQ(finder.lexicon().region_of("smith"), std::nullopt);
  EXPECT_TRUE(finder.lexicon().traits("kenyan").any_of(Trait::Nationality));
}

// Nothing is marked here, so each text must come back unchanged, including the empty one, the
// "May" and "Mark" that open sentences, and the "Ann" inside a web address.
TEST(Names, OrdinaryCapitalsAreNoNames) {
  expect_found({
      "The Supplier shall give the Customer notice under Section 4 of this Agreement by Monday, 3 June.",
      "THE SOFTWARE IS PROVIDED AS IS, INCLUDING BUT NOT LIMITED TO ANY WARRANTY.",
      "B. Payment Terms\n\nMay I see the PDF? Mark the English version. Thanks Again",
      "The Board of Directors read the Data Protection Act at https://Example.com/Ann.",
      "",
  });
}

// Both calls use the same sentence and finder, and only the threshold differs. The title lifts
// Okafor over kSure, while the other two names score between the two thresholds.
TEST(Names, SensitivityWidensTheNet) {
  expect_found({"Mr P[Okafor] told Zentrix about Quiet Thunder."}, kSure);
  expect_found({"Mr P[Okafor] told P[Zentrix] about O[Quiet Thunder]."}, kPossible);
}

// Partners joined by a spaced dash, surnames that open with "van" or "de", and the endings of firms in
// small letters or other languages after a list of partners.
TEST(Names, FirmsOfPartnersInTheirOwnCustoms) {
  // A hyphen without spaces stays within a surname, as in "Nolan-Stokes - Koss", where only the
  // spaced dash parts the partners. The last sample keeps a person and a firm joined by "and" from
  // being read as partners.
  expect_found({
      "Ask O[Dare - Lehner], then O[van der Ven - de Wit] or O[de Bruijn - Klein].",
      "P[Phoebe Baumbach], National Web Executive, O[Nolan-Stokes - Koss] 219 L[Lakin Grove]",
      "Employer: O[Grimes - Koss] Address: 1094 L[Maya Place]",
      "We wrote to O[van Doorn, van Beek and van de Meer] and O[de Wit BV] and O[van Dam Groep].",
      "O[van der Pol, de Jong and van Loon] will send it. O[Poels, de Lange and van der Meulen] will not.",
      "She works for O[De Bonis, Rollo e Medugno e figli] and O[Sessa, Sessa e Malaspina s.r.l.] now.",
      "She works for O[Lugo Alicea, Nieves Aponte y Segura de Montaño Asociados] now.",
      "She works for O[Medina Kuzmina Niño de Cervantes e Hijos], not O[Landi, Morandi e Forlani SPA].",
      "She works for O[Kocsis és Tsa. Kft]. and O[Novák és Vincze Zrt]. now.",
      "She works for O[De Biase, Agostinelli e Zanatta Group] now.",
      "The agreement between P[John Smith] and O[Acme Holdings Ltd] stands.",
  });
}

// Where the text around is of the particle's own language, "de" may be a mere "of".
TEST(Names, ParticlesOfTheTextStayOutOfFirms) {
  // The second sample holds spaced dashes that join no partners: two towns stay two places, and a
  // surname before a weekday stays a person.
  expect_found({
      "el contrato de O[Zentrix S.A.] y la carta",
      "L[Paris] - L[London] flights; P[Smith] - Friday",
  });
}

}
}
