// The vote of rules and model, with a model that gives fixed guesses.
#include "names/joined_finder.h"

#include "base/text.h"
#include "support/expect.h"

namespace quelmor::sidecar {
namespace {

// Guesses of the terms given, wherever they stand.
class FixedModel final : public ModelReader {
 public:
  explicit FixedModel(std::vector<std::pair<std::string, EntityType>> terms) : terms_(std::move(terms)) {}
  ModelReading read(std::string_view text) const override {
    std::vector<Guess> guesses;
    for (const auto& [term, type] : terms_) {
      for (size_t at = text.find(term); at != std::string_view::npos; at = text.find(term, at + 1)) {
        guesses.push_back({at, at + term.size(), type, 0.9F});
      }
    }
    std::ranges::sort(guesses, {}, &Guess::start);
    return {guesses, text.size()};
  }

 private:
  std::vector<std::pair<std::string, EntityType>> terms_;
};

const RuleFinder& rules() {
  static const RuleFinder finder;
  return finder;
}

// The text of each guess at kLikely or above, after the first letter of its type.
std::vector<std::string> found(const NameFinder& finder, std::string_view written) {
  std::vector<std::string> terms;
  for (const Guess& guess : finder.find(written)) {
    if (guess.score < kLikely) continue;
    terms.push_back(
        text::concat(to_word(guess.type)[0], ':', written.substr(guess.start, guess.end - guess.start)));
  }
  return terms;
}

// An honorific or an office names nobody without a name after it, in any language of the lexicon.
TEST(JoinedFinder, AnHonorificOrAnOfficeWithoutANameIsNoName) {
  const FixedModel model({{"Senhor Desembargador", EntityType::Org},
                          {"Señor Presidente", EntityType::Person},
                          {"Desembargador Fábio Eduardo", EntityType::Person},
                          {"Exa", EntityType::Org}});
  const JoinedFinder joined(rules(), model);
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
      {"Com a palavra o Senhor Desembargador, relator do processo.", {}},
      {"Gracias, Señor Presidente, por la palabra.", {}},
      {"Voto do Desembargador Fábio Eduardo, relator.", {"P:Desembargador Fábio Eduardo"}},
      {"Fica V. Exa. notificado para regularizar a declaração.", {}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(found(joined, text), expected) << text;
}

TEST(JoinedFinder, DropsLoneWordsOfTheRulesThatTheModelDoesNotCallNames) {
  const FixedModel model({{"Camille Rousseau", EntityType::Person}, {"Jürgen Weber", EntityType::Person}});
  const JoinedFinder joined(rules(), model);
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
      {"De : Camille Rousseau\nMerci de me transmettre le numéro.", {"P:Camille Rousseau"}},
      {"Von: Jürgen Weber\nSehr geehrte Damen, am Montag kommt er.", {"P:Jürgen Weber"}},
      {"Betreff: Factura\n\nHoogachtend,\nJürgen Weber", {"P:Jürgen Weber"}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(found(joined, text), expected) << text;
}

TEST(JoinedFinder, KeepsWhatOnlyTheRulesKnowWhereItIsNoLoneSmallWord) {
  const FixedModel model({});
  const JoinedFinder joined(rules(), model);
  EXPECT_THAT(found(joined, "We wrote to Mr Okafor and to Zentrix Holdings Ltd."),
              ElementsAre("P:Okafor", "O:Zentrix Holdings Ltd"));
}

TEST(JoinedFinder, TakesTheModelsSpansAndAddsItsNames) {
  const FixedModel model({{"Blue Heron", EntityType::Org},
                          {"Tobias Richter", EntityType::Person},
                          {"Zentrix", EntityType::Org}});
  const JoinedFinder joined(rules(), model);
  EXPECT_THAT(found(joined, "Herrn Tobias Richter of Blue Heron met Zentrix Holdings Ltd."),
              ElementsAre("P:Tobias Richter", "O:Blue Heron", "O:Zentrix Holdings Ltd"));
}

TEST(JoinedFinder, CutsGreetingsDaysAndSmallWordsFromTheEdgesOfANameAndDropsWhatIsLeftOfNone) {
  const FixedModel model({{"Zentrix am Montag", EntityType::Org},
                          {"Betreff", EntityType::Person},
                          {"Damen und Herren", EntityType::Org},
                          {"Mai Nguyen", EntityType::Person},
                          {". João Silva", EntityType::Person}});
  const JoinedFinder joined(rules(), model);
  EXPECT_THAT(found(joined, "Betreff: Zahlung\n\nSehr geehrte Damen und Herren, die Zentrix am Montag."),
              ElementsAre("O:Zentrix"));
  EXPECT_THAT(found(joined, "Ask Mai Nguyen."), ElementsAre("P:Mai Nguyen"));
  // The full stop of an honorific that the model left out.
  EXPECT_THAT(found(joined, "Sr. João Silva, nascido em Lisboa."), Contains("P:João Silva"));
}

TEST(JoinedFinder, CutsWordsInLowerCaseFromTheEdgesOfANameButAPersonsParticle) {
  const FixedModel model({{"señaló Sawicki", EntityType::Person},
                          {"van Iersel", EntityType::Person},
                          {"de Barcelona", EntityType::Location},
                          {"mercado", EntityType::Person},
                          {"Barcelona 3", EntityType::Org}});
  const JoinedFinder joined(rules(), model);
  EXPECT_THAT(found(joined, "Ayer señaló Sawicki que van Iersel vive en el mercado de Barcelona."),
              ElementsAre("P:Sawicki", "P:van Iersel", "L:Barcelona"));
  EXPECT_THAT(found(joined, "Ganó el Barcelona 3 a 1."), ElementsAre("O:Barcelona"));
}

// The kinds of court and of proceedings name nothing without their seat or their parties, whatever a model
// taught on news makes of them.
TEST(JoinedFinder, KindsOfCourtAndOfProceedingsAreNoNamesAlone) {
  const FixedModel model({{"FG", EntityType::Org},
                          {"LSG", EntityType::Org},
                          {"Staatsanwaltschaft", EntityType::Org},
                          {"LG Düsseldorf", EntityType::Org},
                          {"Ação Direta de Inconstitucionalidade", EntityType::Org},
                          {"Câmara Legislativa", EntityType::Org},
                          {"Acórdão atacado", EntityType::Org}});
  const JoinedFinder joined(rules(), model);
  EXPECT_THAT(found(joined, "Das FG hat der Beschwerde abgeholfen, das LSG und das LG Düsseldorf nicht."),
              ElementsAre("O:LG Düsseldorf"));
  EXPECT_THAT(found(joined, "Die Revision der Staatsanwaltschaft hat keinen Erfolg, und sie wird verworfen."),
              IsEmpty());
  EXPECT_THAT(
      found(joined, "Trata-se de Ação Direta de Inconstitucionalidade proposta pela Câmara Legislativa."),
      ElementsAre("O:Câmara Legislativa"));
  EXPECT_THAT(found(joined, "Ante el Juzgado comparezco y, como mejor proceda en Derecho, DIGO: que pago."),
              IsEmpty());
  // Nor is what is left of a guess once the words in small letters at its edge are cut.
  EXPECT_THAT(found(joined, "Evidente clareza no Acórdão atacado."), IsEmpty());
}

// A name goes on through a hyphen, and takes in the legal form that the model cut at its first full stop or
// left after a comma; a legal form makes a firm of what the model took for a place.
TEST(JoinedFinder, TakesInADoubleNameAndALegalForm) {
  const FixedModel model({{"Annelies Brouwer", EntityType::Person},
                          {"Ferramenta Zanella S", EntityType::Org},
                          {"Quinta do Vale Fundo", EntityType::Location},
                          {"AG", EntityType::Org},
                          {"Groupama Rhône-", EntityType::Org},
                          {"Alpes", EntityType::Location}});
  const JoinedFinder joined(rules(), model);
  EXPECT_THAT(found(joined, "De akte wordt verleden bij notaris mr. Annelies Brouwer-Smit te Utrecht."),
              Contains("P:Annelies Brouwer-Smit"));
  EXPECT_THAT(found(joined, "Spett.le Ferramenta Zanella S.n.c., via dei Mille 58"),
              Contains("O:Ferramenta Zanella S.n.c"));
  EXPECT_THAT(found(joined, "Na qualidade de mandatário da Quinta do Vale Fundo, Lda., venho informar."),
              Contains("O:Quinta do Vale Fundo, Lda"));
  EXPECT_THAT(found(joined, "Die Aktien wurden an die B-AG in den Jahren übertragen."), Contains("O:B-AG"));
  EXPECT_THAT(found(joined, "Elle travaille chez Groupama Rhône-Alpes depuis le mois de mai."),
              Contains("O:Groupama Rhône-Alpes"));
}

// Where the rules know a firm by its legal form, or a person by an honorific, the model's cutting it in
// parts of any kind does not stand; a letter alone names no firm.
TEST(JoinedFinder, TheRulesKeepWholeAFirmOrAPersonThatTheModelCuts) {
  const FixedModel model({{"da Vinhos", EntityType::Person},
                          {"Encosta, Lda", EntityType::Org},
                          {"Bérénice", EntityType::Person},
                          {"Lachaud", EntityType::Org},
                          {"Víctor", EntityType::Person},
                          {"Serna", EntityType::Org},
                          {"Leo Pardon", EntityType::Person},
                          {"NMBS", EntityType::Org},
                          {"P", EntityType::Org},
                          {"Incassobureau Van der", EntityType::Org},
                          {"Meulen", EntityType::Location},
                          {"Grupo Editorial Altamira", EntityType::Org},
                          {"de C", EntityType::Org},
                          {"MARIANA", EntityType::Org},
                          {"COSTA RIBEIRO", EntityType::Location},
                          {"Gloria Mendez-Whitaker   MRN", EntityType::Person}});
  const JoinedFinder joined(rules(), model);
  // The legal form as written, with its full stops, makes the firm whole.
  EXPECT_THAT(found(joined, "Incassobureau Van der Meulen B.V.\nPostbus 1187, 3800 BD Amersfoort"),
              Contains("O:Incassobureau Van der Meulen B.V."));
  // And takes in a form of several words that begins with the rules' last.
  EXPECT_THAT(found(joined, "Presta servicios a Grupo Editorial Altamira, S.A. de C.V. desde 2021."),
              ElementsAre("O:Grupo Editorial Altamira, S.A. de C.V"));
  EXPECT_THAT(found(joined, "Na qualidade de mandatário da Vinhos da Encosta, Lda., venho comunicar."),
              ElementsAre("O:Vinhos da Encosta, Lda"));
  EXPECT_THAT(found(joined, "Votre interlocutrice : Mme Bérénice Lachaud, pour toute question."),
              ElementsAre("P:Bérénice Lachaud"));
  EXPECT_THAT(
      found(joined, "Luego llegó la intervención, brillante también, de Víctor de la Serna, por gaoneras."),
      ElementsAre("P:Víctor de la Serna"));
  EXPECT_THAT(found(joined, "SP\n\nMARIANA COSTA RIBEIRO, brasileira, solteira, professora."),
              ElementsAre("P:MARIANA COSTA RIBEIRO"));
  EXPECT_THAT(found(joined, "Patient: Gloria Mendez-Whitaker   MRN: 00418833"),
              ElementsAre("P:Gloria Mendez-Whitaker"));
  // But a firm's abbreviation after the person is no part of the name.
  EXPECT_THAT(
      found(joined, "Volgens bestuurder-directeur Leo Pardon van de NMBS is de sluiting een noodzaak."),
      ElementsAre("P:Leo Pardon", "O:NMBS"));
  EXPECT_THAT(found(joined, "La ditta Idraulica Bresciani S.r.l. (P. IVA 04729180960) comunica."),
              Not(Contains("O:P")));
}

// The model read only the start of the text, or nothing.
class ShortModel final : public ModelReader {
 public:
  explicit ShortModel(std::optional<size_t> read_to) : read_to_(read_to) {}
  ModelReading read(std::string_view) const override {
    if (!read_to_) throw AppError("model.stopped", "The model has stopped.");
    return {{}, *read_to_};
  }

 private:
  std::optional<size_t> read_to_;
};

// A text typed in small letters: the names that the rules read there stand, as the model reads none.
TEST(JoinedFinder, KeepsTheRulesNamesInATextTypedInSmallLetters) {
  const FixedModel model({{"Greg", EntityType::Person}});
  const JoinedFinder joined(rules(), model);
  EXPECT_THAT(found(joined, "hey greg, his name is peter walsh and he says hi to sarah connor"),
              ElementsAre("P:peter walsh", "P:sarah connor"));
  EXPECT_THAT(found(joined, "mark white boxes and will smith the metal"), IsEmpty());
  EXPECT_THAT(found(joined, "te lo mando via email 5 volte al giorno"), IsEmpty());
  // Nor a word of the language that the lists hold as a name.
  EXPECT_THAT(found(joined,
                    "ciao, mi scrivi una mail per il mio commercialista? sono luca verdi, codice fiscale "
                    "VRDLCU82H15L219E"),
              ElementsAre("P:luca verdi"));
}

TEST(JoinedFinder, LeavesToTheRulesWhatTheModelDidNotRead) {
  const std::string text = "From: Jürgen Weber. Ask Li.\nFrom: Jürgen Weber. Ask Li.";
  const auto alone = found(rules(), text);
  ASSERT_THAT(alone, ElementsAre("P:Jürgen Weber", "P:Li", "P:Jürgen Weber", "P:Li"));
  EXPECT_EQ(found(JoinedFinder(rules(), ShortModel(std::nullopt)), text), alone);
  // The line that it read loses the rules' lone small word; the line that it did not keeps it.
  EXPECT_THAT(found(JoinedFinder(rules(), ShortModel(text.find('\n'))), text),
              ElementsAre("P:Jürgen Weber", "P:Jürgen Weber", "P:Li"));
}

// German writes every noun with a capital, so one capitalised word that only the rules took for a name is
// none; in English the same word alone stays the rules' guess.
TEST(JoinedFinder, InALanguageThatCapitalisesNounsALoneWordNeedsTheModel) {
  const FixedModel model({{"Matthias Brenner", EntityType::Person}});
  const JoinedFinder joined(rules(), model);
  const auto german = found(joined,
                            "Unser Mandant, Herr Matthias Brenner, ist bereit, die Kosten nach der "
                            "Entscheidung zu tragen, wenn die Frist für Kestrel nicht abgelaufen ist.");
  EXPECT_THAT(german, Contains("P:Matthias Brenner"));
  EXPECT_THAT(german, Each(Not(AnyOf("O:Kosten", "O:Entscheidung", "O:Frist", "O:Kestrel"))));
  const auto english =
      found(rules(), "The board of Kestrel met on the day when the fee for the deal was due.");
  EXPECT_EQ(found(joined, "The board of Kestrel met on the day when the fee for the deal was due."), english);
  // But a word joined to a legal form, as a court writes a firm whose name it hides.
  EXPECT_THAT(found(joined, "Die Klägerin verlangt von der B-AG die Zahlung, sagt das Gericht."),
              Contains("O:B-AG"));
  // Also where the model reads it in parts, run on into the sentence.
  EXPECT_THAT(found(JoinedFinder(rules(), FixedModel({{"der B-", EntityType::Org},
                                                      {"AG die Zahlung", EntityType::Org}})),
                    "Die Klägerin verlangt von der B-AG die Zahlung, sagt das Gericht."),
              Contains("O:B-AG"));
}

// A model taught on English news calls a German "Frau" a firm's.
TEST(JoinedFinder, AnHonorificMakesAPersonOfWhatTheModelCallsAFirm) {
  const FixedModel model({{"Frau Vogelsang", EntityType::Org}, {"Deutsche Bank AG", EntityType::Org}});
  EXPECT_THAT(found(JoinedFinder(rules(), model),
                    "Die Klage von Frau Vogelsang gegen die Deutsche Bank AG ist zulässig."),
              ElementsAre("P:Frau Vogelsang", "O:Deutsche Bank AG"));
  // An honorific with its ending after a full stop.
  EXPECT_THAT(found(JoinedFinder(rules(), FixedModel({{"Giulia Bianchi", EntityType::Org}})),
                    "Tra la sig.ra Giulia Bianchi, nata a Milano, e il sig. Ferrante."),
              ElementsAre("P:Giulia Bianchi", "L:Milano"));
  EXPECT_THAT(found(JoinedFinder(rules(), FixedModel({{"Christoph Brandt", EntityType::Org}})),
                    "Die Gegenseite vertritt RA Christoph Brandt aus Hamm."),
              ElementsAre("P:Christoph Brandt", "L:Hamm"));
  EXPECT_THAT(
      found(JoinedFinder(rules(), FixedModel({{"Avvocato Rinaldi", EntityType::Org},
                                              {"comunicarLe", EntityType::Org},
                                              {"eBay", EntityType::Org}})),
            "Gentile Avvocato Rinaldi, la presente per comunicarLe che il Sig. Moretti vende su eBay."),
      ElementsAre("P:Avvocato Rinaldi", "O:eBay"));
  // The model's parts of a person after an honorific are one person.
  EXPECT_THAT(found(JoinedFinder(rules(), FixedModel({{"Frau Svetlana", EntityType::Person},
                                                      {"Krüger", EntityType::Person}})),
                    "Mieterin ist Frau Svetlana Krüger, geb. am 14.03.1985, bisher wohnhaft in Pasing."),
              ElementsAre("P:Svetlana Krüger"));
  // The same words that the rules read as a person from a first name.
  EXPECT_THAT(found(JoinedFinder(rules(), FixedModel({{"Reto Brunner", EntityType::Org}})),
                    "Freundliche Grüsse\nReto Brunner, Sachbearbeiter"),
              ElementsAre("P:Reto Brunner"));
}

// Two parties that the model reads as one name are two; a heading before a firm is no part of it.
TEST(JoinedFinder, PartiesOfACaseThatTheModelJoinsAreTwo) {
  const FixedModel model({{"DEMANDA DE JUICIO VERBAL contra Reformas Turia Levante, S.L.", EntityType::Org},
                          {"Harlow Estates Limited v. Brightwater Homes plc", EntityType::Org},
                          {"Koch Bau GmbH gegen Weber Immobilien AG", EntityType::Org}});
  const JoinedFinder joined(rules(), model);
  EXPECT_THAT(
      found(joined, "Que interpongo DEMANDA DE JUICIO VERBAL contra Reformas Turia Levante, S.L., con CIF."),
      ElementsAre("O:Reformas Turia Levante, S.L."));
  EXPECT_THAT(found(joined, "The claim of Harlow Estates Limited v. Brightwater Homes plc was struck out."),
              ElementsAre("O:Harlow Estates Limited", "O:Brightwater Homes plc"));
  EXPECT_THAT(found(joined, "Das Gericht hat über Koch Bau GmbH gegen Weber Immobilien AG entschieden."),
              ElementsAre("O:Koch Bau GmbH", "O:Weber Immobilien AG"));
}

}
}
