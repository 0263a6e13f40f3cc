// Where capitals cannot tell a noun from a name (every German noun, a heading in capitals, the first word of
// a sentence), the language's spelling dictionary can. The dictionaries here are small ones of the same form
// as the system's (data/spelling).
#include "names/common_nouns.h"

#include "base/text.h"
#include "support/expect.h"

namespace quelmor::sidecar {
namespace {

struct Case {
  std::string_view text;
  std::string_view term;  // the guess, where it first stands
  EntityType type;
  float score;
  bool kept;
};

std::vector<Guess> guess_of(const Case& each) {
  const size_t at = each.text.find(each.term);
  EXPECT_NE(at, std::string_view::npos) << each.term;
  return {{at, at + each.term.size(), each.type, each.score}};
}

const Lexicon& lexicon() {
  static const Lexicon words;
  return words;
}

TEST(CommonNouns, InGermanAGuessStandsOnlyWhereSomethingTellsAName) {
  using enum EntityType;
  const Case cases[] = {
      {"Durch die Betonung der Zeichen sind die Marken verschieden.", "Betonung", Org, 0.9F, false},
      {"Durch die Betonung der Zeichen sind die Marken verschieden.", "Zeichen", Person, 0.9F, false},
      {"Das Gericht hat die Klage abgewiesen, und es ist gut so.", "Gericht", Org, 0.9F, false},
      // A long word with an ending of the language's nouns is one, though the dictionary lacks it.
      {"Die Beschwerde wird wegen Unbegründetheit verworfen, und es ist gut so.", "Unbegründetheit", Org,
       0.9F, false},
      {"Das hat Frau Hornung so gesagt, und es ist gut so.", "Hornung", Person, 0.9F, true},
      // Swiss German writes "ss" for "ß".
      {"Das Gericht hat die Klage abgewiesen, mit freundlichen Grüssen.", "Grüssen", Org, 0.9F, false},
      // A compound that the dictionary lacks, as words that it has.
      {"Die Revisionszulassungsgründe sind in der Beschwerde nicht dargelegt.", "Revisionszulassungsgründe",
       Org, 0.9F, false},
      // An abbreviation, known with its full stop, and a number in Roman letters.
      {"Die Klage nach Nr. 3 der Anlage ist zulässig.", "Nr", Org, 0.9F, false},
      {"Das ist die Randnummer II der Entscheidung.", "II", Org, 0.9F, false},
      // A surname that is a noun: the article makes it one, an honorific a name.
      {"Das hat ein Richter so gesagt, und es ist gut so.", "Richter", Person, 0.9F, false},
      {"Das hat Herrn Richter so gesagt, und es ist gut so.", "Richter", Person, 0.9F, true},
      {"Das hat Vogelsang so gesagt, und es ist gut so.", "Vogelsang", Person, 0.9F, true},
      // A surname that is a noun tells a name only after another name's word.
      {"Das führt zu einer unangemessenen Dauer des Verfahrens.", "Dauer", Org, 0.9F, false},
      {"Die Revision wird zurückgewiesen.\nDauer\nRichter am Bundesgerichtshof", "Dauer", Person, 0.9F, true},
      {"Das hat Jürgen Weber so gesagt, und es ist gut so.", "Jürgen Weber", Person, 0.9F, true},
      // A word at the head of a sentence makes no noun of the listed word after it ("Sinn" is a town).
      {"Nach Sinn und Zweck der Regelung ist das nicht der Fall.", "Nach Sinn und Zweck der Regelung", Person,
       0.7F, false},
      // Within a sentence, the capital of such a word makes it part of a name.
      {"Das hat die Europäische Union so gesagt, und es ist gut so.", "Europäische Union", Org, 0.9F, true},
      // A small word of the language is no first name, though a list of them holds it.
      {"Bitte überweisen Sie die Kaution, und es ist gut so.", "Sie die Kaution", Org, 0.7F, false},
      // A compound with hyphens is a noun where its last part is one and its others are words or
      // abbreviations, as its first part may be an English word.
      {"Der PKH-Antrag des Klägers ist abzulehnen.", "Der PKH-Antrag des Klägers", Person, 0.7F, false},
      {"Die IVIG-Therapie zur Behandlung wurde abgelehnt.", "IVIG-Therapie zur Behandlung", Person, 0.7F,
       false},
      {"Er hat die Thin-Client-Computer und die Memorykarten nicht verkauft.", "Thin-Client-Computer", Org,
       0.9F, false},
      {"Er hat die Thin-Client-Computer und die Memorykarten nicht verkauft.", "Memorykarten", Org, 0.9F,
       false},
      {"Die Stadler-Bau hat das Dach gedeckt, und es ist gut so.", "Stadler-Bau", Org, 0.9F, true},
      {"Die Klage gegen die B-AG ist in der Sache zulässig.", "B-AG", Org, 0.9F, true},
      // A letter that the dictionary knows, but a court's way of writing a party.
      {"Das hat der Kläger K so gesagt, und es ist gut so.", "K", Person, 0.9F, true},
      {"Das hat der Kläger K so gesagt, und es ist gut so.", "K", Org, 0.9F, false},
      {"Die Klage gegen die Koch GmbH ist in der Sache zulässig.", "Koch GmbH", Org, 0.9F, true},
      {"Die Klage gegen die Koch Handel eG ist in der Sache zulässig.", "Koch Handel eG", Org, 0.9F, true},
      {"Die Klage gegen die Hofmann Handel e.K. ist zulässig.", "Hofmann Handel e.K.", Org, 0.9F, true},
      {"Die Klage gegen das BGH ist in der Sache zulässig.", "BGH", Org, 0.9F, true},
      // A town that a finder is sure of, though the dictionary knows it.
      {"Die Klage ist in München bei dem Gericht anhängig.", "München", Location, 0.9F, true},
      {"Die Klage ist in München bei dem Gericht anhängig.", "München", Location, 0.6F, false},
      // Other languages keep their capitals' meaning, but for words written in capitals.
      {"The Betonung of the Zeichen was heard by the court.", "Betonung", Org, 0.9F, true},
      {"Trata-se de AÇÃO CÍVEL ORIGINÁRIA proposta pelo Estado de MATO GROSSO contra a União, e o relator é "
       "RICARDO LEWANDOWSKI.",
       "AÇÃO CÍVEL ORIGINÁRIA", Person, 0.9F, false},
      {"Trata-se de AÇÃO CÍVEL ORIGINÁRIA proposta pelo Estado de MATO GROSSO contra a União, e o relator é "
       "RICARDO LEWANDOWSKI.",
       "MATO GROSSO", Location, 0.6F, true},
      {"Trata-se de AÇÃO CÍVEL ORIGINÁRIA proposta pelo Estado de MATO GROSSO contra a União, e o relator é "
       "RICARDO LEWANDOWSKI.",
       "RICARDO LEWANDOWSKI", Person, 0.9F, true},
      // The small words of one letter of a heading are in capitals too.
      {"O GOVERNADOR DO DISTRITO FEDERAL, FAÇO SABER QUE A CÂMARA LEGISLATIVA DECRETA E EU SANCIONO A LEI:",
       "DECRETA E EU SANCIONO", Person, 0.7F, false},
      {"O GOVERNADOR DO DISTRITO FEDERAL, FAÇO SABER QUE A CÂMARA LEGISLATIVA DECRETA E EU SANCIONO A LEI:",
       "O GOVERNADOR DO DISTRITO", Person, 0.5F, false},
      // A short abbreviation is a name, though the dictionary knows it.
      {"A denúncia contra o MATO foi arquivada pelo tribunal.", "MATO", Org, 0.9F, true},
      // Capitals without a vowel are an abbreviation, though a dictionary lists it.
      {"O recurso foi julgado pelo TJDFT, conforme a decisão do relator.", "TJDFT", Org, 0.9F, true},
  };
  const Spelling spelling(SPELLING_DATA);
  for (const Case& each : cases) {
    const auto kept = without_common_nouns(each.text, guess_of(each), lexicon(), spelling);
    EXPECT_EQ(!kept.empty(), each.kept) << each.term << " in: " << each.text;
  }
  // In a heading, the words of the language before a first name are no part of the name.
  const Case heading{"O processo foi ao GABINETE DA DESEMBARGADORA MARIA IVATÔNIA, que é a relatora.",
                     "GABINETE DA DESEMBARGADORA MARIA IVATÔNIA", EntityType::Org, 0.9F, true};
  const auto kept = without_common_nouns(heading.text, guess_of(heading), lexicon(), spelling);
  ASSERT_EQ(kept.size(), 1U);
  EXPECT_EQ(heading.text.substr(kept[0].start, kept[0].end - kept[0].start), "MARIA IVATÔNIA");
  // A heading longer than a name is cut to the words that tell one.
  const Case longer{
      "Ementa: A CONCESSÃO DE ALVARÁS PARA A FAZENDA MOURATO DO SUL E A SUA CONSTRUÇÃO foi "
      "anulada pelo tribunal.",
      "CONCESSÃO DE ALVARÁS PARA A FAZENDA MOURATO DO SUL E A SUA CONSTRUÇÃO", EntityType::Org, 0.9F, true};
  const auto cut = without_common_nouns(longer.text, guess_of(longer), lexicon(), spelling);
  ASSERT_EQ(cut.size(), 1U);
  EXPECT_EQ(longer.text.substr(cut[0].start, cut[0].end - cut[0].start), "MOURATO");
}

// In German a name ends at its last word that tells one, but for a firm's with its legal form.
TEST(CommonNouns, InGermanANameEndsAtItsLastWordThatTellsOne) {
  const Spelling spelling(SPELLING_DATA);
  for (const auto& [text, term, name] : {
           std::tuple{"Das hat das LSG den Sachverständigen so gefragt, und es ist gut so.",
                      "LSG den Sachverständigen", "LSG"},
           {"Das hat die Koch Handel eG so gesagt, und es ist gut so.", "Koch Handel eG", "Koch Handel eG"},
           {"Das hat Jürgen Richter so gesagt, und es ist gut so.", "Jürgen Richter so", "Jürgen Richter"},
           {"Die Hofmann Handel e.K. hat gesagt, es ist gut so.", "Hofmann Handel e.K.",
            "Hofmann Handel e.K."},
           {"Das Landgericht Hamburg hat die Klage abgewiesen, und es ist gut so.", "Landgericht Hamburg",
            "Landgericht Hamburg"},
       }) {
    const std::string_view written(text);
    const auto kept =
        without_common_nouns(written, guess_of({written, term, EntityType::Org, 0.9F}), lexicon(), spelling);
    ASSERT_THAT(kept, SizeIs(1)) << text;
    EXPECT_EQ(written.substr(kept[0].start, kept[0].end - kept[0].start), name);
  }
}

// A German compound is a noun, and no first word of a name: the name begins at the word that tells it, but
// where that is a place, which names a body together with its noun.
TEST(CommonNouns, InGermanACompoundBeforeANameIsNoPartOfIt) {
  const std::pair<Case, std::string_view> cases[] = {
      {{"Die Widerspruchsmarke NIVONA ist für die Waren der Klasse eingetragen, und sie ist bekannt.",
        "Widerspruchsmarke NIVONA", EntityType::Org, 0.9F, true},
       "NIVONA"},
      {{"Das Landgericht Hamburg hat die Klage für die Beklagte abgewiesen, und sie ist rechtskräftig.",
        "Landgericht Hamburg", EntityType::Org, 0.9F, true},
       "Landgericht Hamburg"},
      {{"Das hat Jürgen Weber so gesagt, und es ist für die Klage gut so.", "Jürgen Weber",
        EntityType::Person, 0.9F, true},
       "Jürgen Weber"},
  };
  const Spelling spelling(SPELLING_DATA);
  for (const auto& [each, name] : cases) {
    const auto kept = without_common_nouns(each.text, guess_of(each), lexicon(), spelling);
    ASSERT_EQ(kept.size(), 1U) << each.text;
    EXPECT_EQ(each.text.substr(kept[0].start, kept[0].end - kept[0].start), name);
  }
}

// Where every word of a sentence or a line opens with a capital, a word of the language is no name unless
// something tells one. The Polish dictionary, as the system's, is written in ISO-8859-2.
TEST(CommonNouns, AWordOfTheLanguageThatOpensASentenceIsNoNameOnItsOwn) {
  using enum EntityType;
  constexpr std::string_view kItalianForm =
      "SCHEDA ANAGRAFICA CLIENTE\n\nCognome e nome: Rossi Mario\nNato il 10 dicembre 1985 a Bari\nCodice "
      "fiscale: "
      "RSSMRA85T10A562S\nResidenza: Via Giulio Petroni 112\nTel. 080 554 1236\n\nDitta individuale: Rossi "
      "Impianti\nIBAN per i pagamenti: IT60 X054 2811 1010 0000 0123 456";
  const Case cases[] = {
      {"Tfno.: 91 355 42 18\nCorreo: ruiz@example.es\nLa sociedad de la que es socia y el resto.", "Correo",
       Org, 0.9F, false},
      {"Declaro, para los debidos efectos, que la parte es la de siempre.", "Declaro", Org, 0.9F, false},
      {"Lo firma la Sociedad de los Amigos y la de siempre.", "Sociedad", Org, 0.9F, true},
      {"Victoria dijo que la casa es de los dos y del banco.", "Victoria", Person, 0.9F, true},
      {"Madrid es la capital de los que la quieren y del país.", "Madrid", Location, 0.9F, true},
      {"Lo vio el Sr. Correo, que es de los dos y del banco.", "Correo", Person, 0.9F, true},
      {"Proszę o kontakt pod numerem, a nie w sprawie i na koniec.", "Proszę", Org, 0.9F, false},
      {"Wróbel o kontakt pod numerem, a nie w sprawie i na koniec.", "Wróbel", Person, 0.9F, true},
      // A small word cut short before an apostrophe is no honorific ("D." of Portuguese), and a dictionary
      // is asked in small letters for a word with accents in capitals.
      {"ATTESTATION D'HÉBERGEMENT\n\nJe soussignée, Martine Lefranc, née le 3 novembre à Montreuil.",
       "D'HÉBERGEMENT", Org, 0.9F, false},
      // After a spaced dash a heading's next part begins.
      {"SOLICITUD — Correo del cliente y la de siempre, que es de los dos.", "Correo", Org, 0.9F, false},
      {"SOLICITUD—Correo del cliente y la de siempre, que es de los dos.", "Correo", Org, 0.9F, true},
      // Too few small words to tell the language: the dictionary that knows most of the words tells it.
      {"TENANCY APPLICATION\nApplicant: Oliver Shaw\nCurrent address: 8 Wharf Street", "TENANCY APPLICATION",
       Org, 0.9F, false},
      {"TENANCY APPLICATION\nApplicant: Oliver Shaw\nCurrent address: 8 Wharf Street", "Oliver Shaw", Person,
       0.9F, true},
      // Its small words are as much English as Italian ("a", "per", "i", "Via"): the dictionaries tell it.
      {kItalianForm, "Cognome", Org, 0.9F, false},
      {kItalianForm, "Nato", Person, 0.9F, false},
      {kItalianForm, "Rossi Mario", Person, 0.9F, true},
      // "AD" is a legal form in the Balkans, and the Italian "ad" within a heading.
      {"CONTRATTO DI LOCAZIONE AD USO ABITATIVO\n\nTra la sig.ra Giulia Bianchi e il sig. Tommaso Ferrante",
       "CONTRATTO DI LOCAZIONE AD USO ABITATIVO", Org, 0.9F, false},
      {"CONTRATTO DI LOCAZIONE AD USO ABITATIVO\n\nTra la sig.ra Giulia Bianchi e il sig. Tommaso Ferrante",
       "CONTRATTO DI LOCAZIONE AD", Org, 0.9F, false},
  };
  const Spelling spelling(SPELLING_DATA);
  for (const Case& each : cases) {
    const auto kept = without_common_nouns(each.text, guess_of(each), lexicon(), spelling);
    EXPECT_EQ(!kept.empty(), each.kept) << each.term << " in: " << each.text;
  }
}

TEST(CommonNouns, NounsJoinedBeforeTheWordThatTellsAreNoPartOfTheNameButBeforeALegalForm) {
  const Spelling spelling(SPELLING_DATA);
  const auto name_of = [&](std::string_view text, std::string_view term) {
    const auto kept =
        without_common_nouns(text, guess_of({text, term, EntityType::Org, 0.9F}), lexicon(), spelling);
    return kept.empty() ? "" : std::string(text.substr(kept[0].start, kept[0].end - kept[0].start));
  };
  EXPECT_EQ(
      name_of("Die Stelle ist im Rahmen des Vollzugs des SGB II tätig.", "Rahmen des Vollzugs des SGB II"),
      "SGB II");
  EXPECT_EQ(name_of("Die Klage gegen die Bank für Handel AG ist zulässig.", "Bank für Handel AG"),
            "Bank für Handel AG");
  // A legal form that the finder left out.
  EXPECT_EQ(name_of("Die Klage gegen die Koch Handel eG ist zulässig.", "Koch Handel"), "Koch Handel eG");
}

TEST(CommonNouns, ALegalFormJustAfterAFirmsNameIsTakenInInEveryLanguage) {
  const Spelling none(std::filesystem::path(SPELLING_DATA) / "absent");
  for (auto [text, found, whole] : {
           std::tuple{"Entidade patronal: Têxteis Vale do Ave, Lda., NIPC 509442013", "Têxteis Vale do Ave",
                      "Têxteis Vale do Ave, Lda"},
           {"Firma: Nowak Logistyka sp. z o.o., NIP 663-345-73-60", "Nowak Logistyka",
            "Nowak Logistyka sp. z o.o"},
           {"Razón social: Distribuidora Pacífico Norte, S.A. de C.V.", "Distribuidora Pacífico Norte",
            "Distribuidora Pacífico Norte, S.A. de C.V"},
           {"Hij werkt bij Visser Techniek V.O.F. sinds mei.", "Visser Techniek V.O",
            "Visser Techniek V.O.F"},
           {"Firma Kowalski i Wspólnicy sp.j. wzywa Pana.", "Kowalski i Wspólnicy",
            "Kowalski i Wspólnicy sp.j"},
           {"Firma Rak Budowa Sp. k. wzywa Pana.", "Rak Budowa", "Rak Budowa Sp. k"},
           {"In dem Rechtsstreit gegen die Weinhaus Kellermann GbR wird geladen.", "Weinhaus Kellermann",
            "Weinhaus Kellermann GbR"},
           // A word after a comma is no legal form for being short, nor a small word of the language for
           // being one's letters ("ab", the Swedish AB).
           {"Sold by Harlow Freight, eG said.", "Harlow Freight", "Harlow Freight"},
           {"Die Frist läuft nach vier Jahren ab dem 1. Januar.", "Jahren", "Jahren"},
       }) {
    const std::string_view written(text);
    const auto kept =
        without_common_nouns(written, guess_of({written, found, EntityType::Org, 0.9F}), lexicon(), none);
    ASSERT_THAT(kept, SizeIs(1)) << text;
    EXPECT_EQ(written.substr(kept[0].start, kept[0].end - kept[0].start), whole);
  }
  // A guess of the form itself goes into the firm's.
  const std::string_view firm = "La société Ateliers Moreau-Vasseur SARL vous met en demeure.";
  const size_t at = firm.find("Ateliers"), form = firm.find("SARL");
  const auto kept = without_common_nouns(
      firm, {{at, form - 1, EntityType::Org, 0.9F}, {form, form + 4, EntityType::Person, 0.9F}}, lexicon(),
      none);
  ASSERT_THAT(kept, SizeIs(1));
  EXPECT_EQ(firm.substr(kept[0].start, kept[0].end - kept[0].start), "Ateliers Moreau-Vasseur SARL");
}

TEST(CommonNouns, WithoutADictionaryEveryGuessStands) {
  const Case noun{"Durch die Betonung der Zeichen sind die Marken verschieden.", "Betonung", EntityType::Org,
                  0.9F};
  const Spelling none(std::filesystem::path(SPELLING_DATA) / "absent");
  EXPECT_FALSE(none.has("de_DE"));
  EXPECT_THAT(without_common_nouns(noun.text, guess_of(noun), lexicon(), none), SizeIs(1));
}

}
}
