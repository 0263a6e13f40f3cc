/*
 * Checks how private values are found in text, from the folding of keys to the filters that judge
 * each guess. Most tests write their input with guesses marked as {TYPE words}. Marked parts that
 * into plain text and guesses, detection weighs them against its own local findings under a
 * policy, and mark puts the surviving spans back in the same notation. One string therefore shows
 * both what was found and where it starts and ends. Other tests call the stages directly: resolve
 * for overlapping spans, share for weak values, and the filters for short names and initials.
 */
#include "base/lists.h"
#include "dict/filters/company_names.h"
#include "dict/filters/short_names.h"
#include "dict/marked.h"
#include "dict/share.h"
#include "dict/spans.h"
#include "lexicon/keys.h"
#include "support/stub_service.h"

namespace quelmor::dict {
namespace {

using enum EntityType;

// A result equal to the input means that the guesses survived unchanged. Spans that the input did
// not mark can appear as well, since detection also finds values without a guess.
std::string found(std::string_view guessed, const Policy& policy = {}) {
  const Marked marked(guessed);
  return mark(marked.text, marked.detect(policy));
}

TEST(Keys, FoldLookAlikesOfOtherScriptsAndFullWidthForms) {
  // Both strings look the same on screen; without the fold, a name typed with one foreign letter
  // would miss its entry.
  EXPECT_EQ(lexicon::value_key("Vаrnhаgen"), lexicon::value_key("Varnhagen"));  // with Cyrillic a
  // The fold goes by shape and not by sound: the Cyrillic Р is an r but looks like a P, so the key
  // has a p.
  EXPECT_EQ(lexicon::value_key("КОРА"), lexicon::value_key("kopa"));            // Cyrillic capitals
  EXPECT_EQ(lexicon::value_key("ΚΟΡΑ Jοhn"),
            lexicon::value_key("kopa john"));  // Greek capitals, a Greek small o
  // A word of those scripts still matches itself in capitals.
  EXPECT_EQ(lexicon::value_key("НИНА ВЕРА ΝΙΚΗ"), lexicon::value_key("Нина Вера Νικη"));
  // Full-width letters and digits become plain ones, and the wide space between them becomes an
  // ordinary space.
  EXPECT_EQ(lexicon::value_key("Ｖａｒｎｈａｇｅｎ　２０２４"), "varnhagen 2024");
  // Taken loosely, И for N, в for b, а for a and н for h would spell Nbah. Such distant likenesses
  // must not bring two different names under one key.
  EXPECT_NE(lexicon::value_key("Иван"), lexicon::value_key("Nbah"));
}

TEST(Keys, FoldWhatAReaderWouldNotTellApart) {
  // The key trims the ends, reads a no-break space as a space, straightens the apostrophe, drops
  // the soft hyphen and writes everything small.
  EXPECT_EQ(lexicon::value_key("  Ann\u00A0 O’Bri\u00ADen\n"), "ann o'brien");
  // An e followed by a combining accent becomes the single letter é. The last sigma stays σ and
  // does not turn into ς, so that capitals and small letters agree. İ becomes an i with a
  // combining dot, which makes it two code points.
  EXPECT_EQ(lexicon::value_key("RENE\u0301 ΦΩΣ İ"), "ren\u00E9 φωσ i\u0307");
  // A value of nothing but blanks and invisible characters has an empty key.
  EXPECT_EQ(lexicon::value_key(" \u200B "), "");
  // The canonical form is for showing and not for matching: it composes accents, straightens
  // apostrophes and drops invisible characters, but keeps capitals and the double space.
  EXPECT_EQ(lexicon::canonical("Rene\u0301  O’Brien\uFEFF"), "Ren\u00E9  O'Brien");
}

TEST(AlwaysReplace, IsFoundHoweverItIsSpacedAndWhateverIsEnabled) {
  // No category is enabled, yet the terms must still be found. The two short terms are traps: "i"
  // must not match the first half of a folded İ, and " " has nothing left to match once it is
  // trimmed.
  const Policy policy{.detection_categories = {}, .always_replace = {"Project Falcon", "i", " "}};
  // The marks enclose the original characters, line break and soft hyphen included, so positions
  // in the folded text have to be led back to the real text. In "falcons" the term is marked and
  // the s stays outside.
  EXPECT_EQ(found("PROJECT  Falcon, project\r\n\u200B falcons, Pro\u00ADject Falcon, İ", policy),
            "{CUSTOM PROJECT  Falcon}, {CUSTOM project\r\n\u200B falcon}s, {CUSTOM Pro\u00ADject Falcon}, İ");
}

TEST(NeverReplace, DropsOnlyFindingsThatAreTheWholeTerm) {
  // "falcon" stands in both lists, and never_replace wins. Terms are compared folded, so "ACME
  // ltd" with two spaces covers "Acme Ltd". "Borealis" is only a part of the finding "Borealis
  // Ltd", which therefore stays whole.
  const Policy policy{.always_replace = {"Falcon"}, .never_replace = {"falcon", "ACME  ltd", "Borealis"}};
  EXPECT_EQ(found("falcon, Acme Ltd, Borealis Ltd", policy), "falcon, Acme Ltd, {ORG Borealis Ltd}");
}

TEST(Resolve, RanksBySourceButLetsALongerRuleTakeOver) {
  using enum SpanSource;
  // Ends are exclusive: 0 to 4 and 4 to 8 touch without overlapping, and both can win.
  const auto span = [](size_t start, size_t end, SpanSource source, float score = 1,
                       EntityType type = EntityType::Misc) {
    return Span{.start = start, .end = end, .score = score, .source = source, .type = type};
  };
  constexpr auto kOrg = EntityType::Org, kPerson = EntityType::Person;
  // A pattern at 5 to 10 beats a longer guess at 0 to 10, so source counts before length. A
  // pattern at 0 to 6 replaces dictionary entries at 0 to 2 and 4 to 6 because it covers both
  // entirely; when the second entry reaches to 7, the pattern loses and both entries stay. Of
  // three guesses, the one at 2 to 6 beats 0 to 4 by its score of 0.6 against 0.5, and beats 5 to
  // 9, of equal score and length, by starting earlier.
  const struct {
    std::vector<Span> spans;
    // Indices into spans, in the order in which resolve must return them.
    std::vector<size_t> winners;
  } cases[] = {
      {{span(5, 10, AlwaysReplace), span(0, 10, Dictionary)}, {1}},
      {{span(5, 10, Pattern), span(0, 10, Guess)}, {0}},
      {{span(0, 4, Dictionary), span(3, 12, Pattern)}, {0}},
      {{span(0, 2, Dictionary), span(4, 6, Dictionary), span(0, 6, Pattern)}, {2}},
      {{span(0, 2, Dictionary), span(4, 7, Dictionary), span(0, 6, Pattern)}, {0, 1}},
      {{span(4, 8, Guess), span(0, 4, NamePart)}, {1, 0}},
      {{span(0, 4, Guess, 0.5f), span(2, 6, Guess, 0.6f), span(5, 9, Guess, 0.6f)}, {1}},
      // A sure firm around a firm of the patterns, as "de Wit BV" around "Wit BV"; not a doubtful one, nor
      // a firm around a person of the patterns.
      {{span(3, 9, Pattern, 1, kOrg), span(0, 9, Guess, 0.8f, kOrg)}, {1}},
      {{span(3, 9, Pattern, 1, kOrg), span(0, 9, Guess, 0.5f, kOrg)}, {0}},
      {{span(3, 9, Pattern, 1, kPerson), span(0, 9, Guess, 0.8f, kOrg)}, {0}},
  };
  for (const auto& [spans, winners] : cases) {
    // The vectors are compared in order, so winners of {1, 0} also demand that the span at 0 to 4
    // comes before the one at 4 to 8, although it was given second.
    EXPECT_EQ(resolve(spans), lists::map(winners, [&](size_t index) { return spans[index]; }));
  }
}

TEST(Guesses, AreTrimmedRetypedAndWidened) {
  // A guess can be right about the place and wrong about its edges or type. Quotes, a comma and
  // "the said" are cut from "the said Kestrel"; the two sides of a "v." become persons; an ID
  // without a digit becomes a firm; and 1234 grows to AB-1234-X9, since a part of a number would
  // leave the rest readable. An address after a name is found beside it and does not swallow the
  // name.
  for (auto [guessed, expected] : {
           std::pair{"{ORG “the said Kestrel”,} then", "“the said {ORG Kestrel}”, then"},
           {"{PERSON Springfield Falls}; {PERSON Austin TX}",
            "{LOCATION Springfield Falls}; {LOCATION Austin TX}"},
           {"{LOCATION Leeds} v. {LOCATION Jones}", "{PERSON Leeds} v. {PERSON Jones}"},
           {"{ID Kestrel}, order AB-{ID 1234}-X9", "{ORG Kestrel}, order {ID AB-1234-X9}"},
           {"{ADDRESS 12 High Street, near Leeds}", "{ADDRESS 12 High Street, near Leeds}"},
           {"{PERSON Ann Hall}, 12 High Street", "{PERSON Ann Hall}, {ADDRESS 12 High Street}"},
           // The place of a letter's date.
           {"Herrn Yıldız\n\n{PERSON Fürth}, 28.11.2025\n\n{ORG Lyon}, le 3 décembre 2025\n{ORG Gdańsk}, 12 "
            "grudnia 2025 r.",
            "Herrn Yıldız\n\n{LOCATION Fürth}, {DATE 28.11.2025}\n\n{LOCATION Lyon}, le {DATE 3 décembre "
            "2025}\n{LOCATION Gdańsk}, {DATE 12 grudnia 2025} r."},
           {"{ORG Acme}, 12 Main Street", "{ORG Acme}, {ADDRESS 12 Main Street}"},
       }) {
    EXPECT_EQ(found(guessed), expected);
  }
}

TEST(Guesses, ThatLookLikeNamesAreKept) {
  // Each of these resembles something that other tests drop. Small words inside a name do no harm,
  // a department that names its firm is kept, "ref_code" passes as an identifier where "abc" does
  // not, and a day with its month is a date where a year alone is not.
  for (auto kept : {"{PERSON van der Berg}", "{PERSON Jean de la Fontaine}",
                    "{ORG Legal Department of Kestrel}", "{LOCATION New York}", "{ID ref_code}",
                    "{URL Acme.us/terms}", "{DATE 3rd of May}", "{PERSON Bob} (\"{PERSON Zorblat}\")"}) {
    EXPECT_EQ(found(kept), kept);
  }
}

// A reader of the answer needs these whole; whatever a finder made of their parts is dropped.
TEST(Guesses, InsideACitationOfALawOrAPublishedDecisionAreDropped) {
  for (auto cited : {
           "nach {PERSON §} 60 {ORG Abs}. 5 {ORG AufenthG} und Art. 6 Abs. 1 lit. f {ORG DSGVO}",
           "{ORG BGH}, {ORG Beschluss} vom 27. {ORG März} 2014 - {ADDRESS 1 StR 24/14}",
           "(BVerwG, Urteil vom 20. Februar 2013 - 10 C 23.12 -, juris {ORG Rn}. 32; {ORG NVwZ} 2013, 1167)",
           "artigo 473 do Código {PERSON de} {ORG Processo Civil}; a {ORG Lei} 13.015/2014",
           "{ORG REsp} 1.234.567/{LOCATION SP}, art. 5º, inciso II, da {ORG Constituição Federal}",
           "[2019] {ORG EWCA} Civ 1234, 15 U.S.C. § 78j(b), 550 U.S. 544, Fed. R. Civ. P. 12(b)(6)",
           "{PERSON Cass}. civ. 1re, 12 {PERSON mai} 2021, n° {DATE 19-23.456}",
           "art. 2043 c.c., Cass. civ., sez. III, n. 12345/2020",
           "artikel 6:162 {ORG BW}, {ID ECLI:NL:HR:2019:1234}",
           "el artículo 24 de la {ORG Constitución}, la {ORG Ley} 39/2015, {ORG STS} 1234/2019",
           // German decisions, reports, gazettes and commentaries, also with their commas apart as in text
           // split into words.
           "({ORG BGH} {ORG GRUR} 2012, 1139 Rn. 23 - {ORG Weinkaraffe}; {ORG BVerfGE} 76, 253 <255>)",
           "{ORG BFH}-Urteil vom {DATE 26. Januar 1970} IV R 144/66, {ORG BFHE} 97, 466, {ORG BStBl} II "
           "1970, 264",
           "{ORG BGH} , Beschluss vom {DATE 18. Juli 2003} - IXa ZB 146/03 - , juris , Rn. 11",
           "{ORG BGH} , {ORG GRUR} 2014 , 569 , Rn. 10 – {ORG HOT}; {PERSON Wittreck}, {ORG DRiZ} 2007, S. "
           "356",
           "{ORG BSG} {ORG SozR} 4-3500 § 98 Nr 3; {ORG BGBl} I S. 2854; {ORG BFH} / {ORG NV} 2002 , 943",
           "Urteil des {ORG Hessischen Finanzgerichts} vom {DATE 24. März 2015} 4 K 1187/11",
           "{ORG Senatsurteil} vom {DATE 30. November 2016} VI R 49/14 und vom {DATE 14. Mai 2002} VIII R "
           "30/98",
           "{PERSON Greger}, in: {PERSON Zöller}, {ORG ZPO}, 31. Aufl. 2016, § 398 Rn. 5",
           "{PERSON Killat} in {PERSON Herrmann}/{PERSON Heuer}/{PERSON Raupach}, § 85 {ORG EStG} Rz 6",
           "{PERSON Eichmann} / v. {PERSON Falckenstein} / {PERSON Kühne} , a. a. O. , § 37 Rn. 11",
           "nach dem {ORG EStG}, dem {ORG MarkenG} und dem {ORG SGB} II",
           "{ORG Lei Orgânica do Distrito Federal}, a {ORG Lei Distrital} n.º 5.815/2017 e a {ORG LEI}/DF Nº "
           "2.872/2002",
           "art . 100 , inciso IV , e art . 71 , § 1º , {ORG LODF}; inciso XXI do art. 54 da {ORG "
           "Constituição do "
           "Estado do Paraná}, a {ORG Constituição da República} e o {ORG Projeto de Lei Complementar} "
           "1/2016",
           "a {ORG MP} n° 2.200-2/2001, a {ORG ACO} 2821 A GR / MT e a {ORG ACO} 830/PR",
           "{ORG AGRAVO INTERNO} Nº 1234567-47.2023.8.26.0100",
       }) {
    // The expected text has no marks at all, so the local findings must keep out of a citation
    // too. "20. Februar 2013" is not even guessed here, yet it would fail the test if it were
    // marked as a date.
    const Marked marked(cited);
    EXPECT_EQ(found(cited), marked.text);
  }
  // The parties before a citation are still names.
  EXPECT_EQ(found("{PERSON Smith} v {PERSON Jones} [2019] EWCA Civ 1234"),
            "{PERSON Smith} v {PERSON Jones} [2019] EWCA Civ 1234");
  // A section sign alone does not make a citation: this one points into a contract, and the firm
  // that follows is a real party.
  EXPECT_EQ(found("§ 5 des Vertrags mit {ORG Kestrel GmbH}"), "§ 5 des Vertrags mit {ORG Kestrel GmbH}");
  // A day after "Am" is not the date of a decision, as no court, kind of ruling or file number
  // stands around it.
  EXPECT_EQ(found("Am {DATE 3. Mai 2019} sprach {PERSON Jürgen Weber} mit {ORG Kestrel GmbH}."),
            "Am {DATE 3. Mai 2019} sprach {PERSON Jürgen Weber} mit {ORG Kestrel GmbH}.");
}

// "de", "von", "Sehr", "Montag" and "Sra." stand for nobody, in any of the languages that detection reads;
// a month that is also a first name may still be one.
TEST(Guesses, OfSmallWordsOfAnyLanguageAreDropped) {
  // Guesses are shortened as well as dropped: "Hallo Petra" loses its greeting and keeps Petra.
  // Dropping a label such as DNI must not lose the number after it, which is found as an ID
  // without any guess. "Rodné" counts as a label only where "číslo" follows it; alone, it is kept.
  for (auto [guessed, expected] : {
           std::pair{"{PERSON De} : {PERSON Camille Rousseau}", "De : {PERSON Camille Rousseau}"},
           {"{PERSON Von}: {PERSON Jürgen Weber}", "Von: {PERSON Jürgen Weber}"},
           {"{ORG Sehr} geehrte Frau {PERSON Müller}, am {PERSON Montag}",
            "Sehr geehrte Frau {PERSON Müller}, am Montag"},
           {"{ORG de la} {PERSON Sra.} {ORG SRA}", "de la Sra. SRA"},
           {"{PERSON Hoogachtend}, {PERSON Pieter de Groot}", "Hoogachtend, {PERSON Pieter de Groot}"},
           {"Bien {ORG cordialement}, {PERSON el} {PERSON Van}", "Bien cordialement, el Van"},
           {"Dear {PERSON April}, on {PERSON mai} 12", "Dear {PERSON April}, on mai 12"},
           {"{PERSON Hallo Petra}, {PERSON Viele Grüße Jürgen}",
            "Hallo {PERSON Petra}, Viele Grüße {PERSON Jürgen}"},
           // At the head of a sentence, a capital says nothing of a word that the text writes small
           // elsewhere.
           {"{ORG Reunión} con {ORG Banco Cantábrico}. La reunión es el lunes.",
            "Reunión con {ORG Banco Cantábrico}. La reunión es el lunes."},
           {"Ayer llamó. {PERSON Rosa} vino.", "Ayer llamó. {PERSON Rosa} vino."},
           {"Ayer llamó. {PERSON Rosa} vino con una rosa", "Ayer llamó. Rosa vino con una rosa"},
           // Only as a word of its own: not inside another word, nor joined to one by a hyphen.
           {"Ayer llamó. {PERSON Rosa} vino, de rosado y con una pre-rosa.",
            "Ayer llamó. {PERSON Rosa} vino, de rosado y con una pre-rosa."},
           // German writes its nouns with a capital: after an article, one is no name.
           {"Der Kläger hat gegen {ORG die Entscheidung} des {ORG Landgerichts} und {PERSON der Senat} nicht "
            "gegen {PERSON Frau Weber} oder die {ORG Vonovia SE} geklagt.",
            "Der Kläger hat gegen die Entscheidung des Landgerichts und der Senat nicht gegen {PERSON Frau "
            "Weber} oder die {ORG Vonovia SE} geklagt."},
           // But a word joined to an abbreviation, as a court writes a firm whose name it hides.
           {"Die Klägerin verlangt von der {ORG B-AG} und der {ORG PKH-Antrag} die Zahlung, sagt das "
            "Gericht.",
            "Die Klägerin verlangt von der {ORG B-AG} und der PKH-Antrag die Zahlung, sagt das Gericht."},
           {"The {ORG Kestrel} board met {PERSON Ann} in {LOCATION Leeds}.",
            "The {ORG Kestrel} board met {PERSON Ann} in {LOCATION Leeds}."},
           // A label, or the first words of one that the text writes whole, stands for nobody.
           {"con {ORG DNI} número 05318472K, {ORG Rodné} číslo 8001011234, TC {LOCATION Kimlik} No: "
            "12345678950",
            "con DNI número {ID 05318472K}, Rodné číslo {ID 8001011234}, TC Kimlik No: {ID 12345678950}"},
           {"{PERSON Rodné} zůstalo v Brně.", "{PERSON Rodné} zůstalo v Brně."},
       }) {
    EXPECT_EQ(found(guessed), expected);
  }
}

TEST(Guesses, OfContractLanguageAreDropped) {
  // Lengths of time, lone years, statutes, countries, departments and section numbers identify
  // nobody, whatever type the guess gives them. The last case depends on the rest of its text:
  // "Closing Gifts" is defined there in quotes, so "Gift", one of its words in the singular, is
  // the document's own word and not a person.
  for (auto dropped : {"{ORG (the Affiliates),}",
                       "{ORG 12.3.}",
                       "{ID S-1/A}",
                       "{DATE thirty (30) days}",
                       "{DATE 2024}",
                       "{DATE next spring}",
                       "{ORG Companies Act of 2006}",
                       "{ORG Sales Operations}",
                       "{MISC Agreement Parties}",
                       "{LOCATION the Federal Republic of Germany}",
                       "in der Bundesrepublik {ORG Deutschland}",
                       "exporta a {LOCATION España}",
                       "{PERSON Section 4}",
                       "{PERSON Services Agreement}",
                       "{PERSON Establishments}",
                       "{PERSON signed by Alice}",
                       "{PERSON Smith Devices}",
                       "{ID abc}",
                       "{ID Ab}",
                       "{URL A.us}",
                       "{URL 3Mx.us}",
                       "{URL Acme.Com}",
                       "{CUSTOM not enabled}",
                       "the “Closing Gifts”; each {PERSON Gift}"}) {
    // Nothing may remain of the guess, not even a shorter one: "signed by Alice" is dropped whole
    // and does not leave Alice marked.
    EXPECT_EQ(found(dropped), Marked(dropped).text);
  }
}

// Otherwise the rest of the number or address would leave in the clear.
TEST(Guesses, OfNumbersAndAddressesTakeThePlaceOfShorterFindings) {
  // This is the exception to the ranking by source, where a shorter pattern beats a longer guess.
  // A finding of "1234 AB" alone, for example, must not push out the full address around it. The
  // IBAN is kept although its country code is written small.
  for (auto kept : {"Call {PHONE 926 431 342} or fax {PHONE 60-56-85-91}.", "ZIP: {ADDRESS 4145-987}",
                    "{ADDRESS Baker Street 12, Flat 3, 1234 AB Leeds}",
                    "IBAN {IBAN de89 3704 0044 0532 0130 00}, card {CARD 4111 1111 1111 1111}"}) {
    EXPECT_EQ(found(kept), kept);
  }
}

TEST(Guesses, OfTitlesDateFormatsAndHeadingsAreDropped) {
  // A title at the end of one line is not joined to the name on the next. "Law and Courts" and
  // "MARKET STREET" stand alone on their lines as headings and are dropped, while "Green Valley",
  // also alone on its line, follows "Regards," and is kept as the signer.
  for (auto [guessed, expected] : {
           std::pair{"Dear Mr.\n{PERSON Jane Doe},", "Dear Mr.\n{PERSON Jane Doe},"},
           {"Hello Dr\n{PERSON Ann Lee}", "Hello Dr\n{PERSON Ann Lee}"},
           {"Dates are {PERSON d-m-y} or {PERSON DD-MM-YY}.", "Dates are d-m-y or DD-MM-YY."},
           {"{ORG Law and Courts}\n\nThe court sat.", "Law and Courts\n\nThe court sat."},
           {"{LOCATION MARKET STREET}", "MARKET STREET"},
           {"Regards,\n{ORG Green Valley}\nLeeds", "Regards,\n{ORG Green Valley}\nLeeds"},
       }) {
    EXPECT_EQ(found(guessed), expected);
  }
}

TEST(Guesses, WithImpossibleOffsetsAreDropped) {
  const std::string text = "René Roe";
  // Offsets count bytes, and é takes two of them in UTF-8, at 3 and 4, which makes the text 9
  // bytes long. In order, the pairs run past the end, run backwards, end inside the é, start
  // inside it, lie far out of range, and are empty. Cutting the text at 4 would leave half a
  // character.
  for (auto [start, end] :
       {std::pair<size_t, size_t>{0, 99}, {6, 2}, {0, 4}, {4, 9}, {SIZE_MAX, SIZE_MAX}, {3, 3}}) {
    // The local patterns find nothing in this text, so an empty result shows that the guess itself
    // was refused.
    EXPECT_THAT(detect_given(text, {}, {{"René", start, end, 1, SpanSource::Guess, Person}}, {}), IsEmpty());
  }
}

TEST(Detect, FailsWithTheServiceButDoesNotAskItWithoutCategories) {
  test::StubService service;
  service.knows("Ann Lee", Person);
  auto client = service.client();
  const std::string text = "Ann Lee, ann@example.com";
  // The service was told only of Ann Lee, so the email address comes from the local patterns. Both
  // sources end up in one list.
  EXPECT_EQ(mark(text, detect(text, {}, client, Sensitivity::Standard)),
            "{PERSON Ann Lee}, {EMAIL ann@example.com}");

  // A failing service must surface as an error. Going on with the local findings alone would let
  // Ann Lee through unnoticed.
  service.fails("/detect", 401);
  EXPECT_EQ(ERROR_OF(detect(text, {}, client, Sensitivity::Standard)).code, "sidecar.unauthorized");
  // The service still answers 401 at this point, so getting a result and not an error proves that
  // it was not asked.
  EXPECT_THAT(detect(text, {.detection_categories = {"addr"}}, client, Sensitivity::Standard), IsEmpty());
}

TEST(WeakValues, AreThoseRarelyAndHesitantlyGuessed) {
  const auto weak = [](std::string text, std::vector<std::tuple<std::string, float, EntityType>> guessed) {
    std::vector<Span> guesses;
    // The offsets are left at 0, since the cases differ only in term, score, type and the third
    // text.
    for (auto& [term, score, type] : guessed) guesses.push_back({term, 0, 0, score, SpanSource::Guess, type});
    // The first two texts already use the word several times, in different capitals and around a
    // hyphen. The third decides whether it is used often enough. The guesses are passed as a span
    // of one list.
    return share::weak_values(std::vector<std::string>{"Reef reef, REEF", "reef-reef reefs", text},
                              std::span(&guesses, 1));
  };
  EXPECT_THAT(weak("reef", {{"Reef", 0.5f, Org}}), ElementsAre("reef"));
  // The guess is the same as before; a single use fewer in the texts is enough for the word not to
  // be weak.
  EXPECT_THAT(weak("", {{"Reef", 0.5f, Org}}), IsEmpty());
  // A score of 0.7 is no longer hesitant, however rarely the word was guessed.
  EXPECT_THAT(weak("reef", {{"Reef", 0.7f, Org}}), IsEmpty());
  EXPECT_THAT(weak("reef", {{"Reef", 0.5f, Url}}), IsEmpty());
  // The word inside an email address does not serve as the use that was missing.
  EXPECT_THAT(weak("ann@reef.com", {{"Reef", 0.5f, Org}}), IsEmpty());
  // One confident guess of a longer name that contains the word clears it: if "Reef Divers" is a
  // firm, "Reef" may well be its short form.
  EXPECT_THAT(weak("reef", {{"Reef", 0.5f, Org}, {"Reef Divers", 0.8f, Org}}), IsEmpty());

  const Marked marked("{ORG Reef}");
  // Weak values are handed on in folded form, so "reef" removes the guess "Reef".
  EXPECT_THAT(detect_given(marked.text, {}, marked.guesses, {.weak = {"reef"}}), IsEmpty());
}

TEST(QuotedTerms, AreEitherShortNamesOrTheDocumentsOwnWords) {
  // A quoted term is a short name if the words before or after it give its long form: BHT and BOO
  // are initials, "Kestrel" is the first word of its firm, and XQZW, which matches no letters,
  // stands in brackets right behind one. "Agreement" and "Vendor" are ordinary words and so
  // generic.
  const struct {
    std::string_view text, term, full_name;
    bool generic = false;
  } cases[] = {
      {"This Agreement (the “Agreement”)", "Agreement", "", true},
      {"“Vendor” means Blue Harbor Trading Limited.", "Vendor", "", true},
      {"“Blue Harbor Trading (“BHT”)", "BHT", "", true},
      {"with Blue Harbor Trading Limited (the “BHT”)", "BHT", "Blue Harbor Trading Limited"},
      {"with Blue Harbor, Inc. (\"Blue Harbor\")", "Blue Harbor", "Blue Harbor, Inc."},
      {"“BHT” means Blue Harbor Trading Limited.", "BHT", "Blue Harbor Trading Limited"},
      {"with Bank of Orkney, known as “BOO”", "BOO", "Bank of Orkney"},
      {"with Kestrel Widgets, known as “Kestrel”", "Kestrel", "Kestrel Widgets"},
      {"with Kestrel Ltd (“XQZW”)", "XQZW", "Kestrel Ltd"},
      {"the City of Springfield (“Springfield”)", "Springfield", "City of Springfield"},
      {"Robert “Bob” Smith", "Bob", ""},
      {"Robert Smith (“Rob”) and the “Services”", "Rob", ""},
      {"known as “Grace Jones”", "Grace Jones", ""},
  };
  for (const auto& [text, term, full_name, generic] : cases) {
    const auto short_names = filters::defined_short_names(text);
    // An empty full_name covers two outcomes: no short name was found, or one was found whose long
    // form the text does not give. Only the first short name is compared.
    EXPECT_EQ(short_names.empty() ? "" : short_names[0].full_name, full_name) << text;
    // The defined terms are stored in small letters, so the term has to be lowered before the
    // lookup.
    EXPECT_EQ(filters::defined_terms(text).contains(text::lower(term)), generic) << text;
  }
}

TEST(Initials, AreReadInEveryUsualWay) {
  // "of" and "Limited" may each count or not: BO leaves out both, BOO takes "of", BOL takes
  // "Limited" and BOOL takes both. Further readings are allowed.
  EXPECT_THAT(filters::initials("Bank of Orkney, Limited"),
              testing::IsSupersetOf({"BO", "BOO", "BOL", "BOOL"}));
  // U.S. always gives US and the & gives nothing. ABC gives A or ABC, and eBay gives E or eB,
  // which makes exactly two times two readings.
  EXPECT_THAT(filters::initials("U.S. ABC & eBay"),
              UnorderedElementsAre("USAE", "USABCE", "USAeB", "USABCeB"));
}

}
}
