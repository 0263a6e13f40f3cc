/*
 * Checks how the language of a text is told from its small words, by two functions of different
 * strictness. language_of answers for full sentences and also for sparse forms, while
 * clear_language_of stays silent where the words could belong to several languages. Both can
 * return no answer, so a missing one fails a row that expects a language, and a wanted silence is
 * compared with std::nullopt.
 */
#include "lexicon/languages.h"

#include "support/expect.h"

namespace quelmor::lexicon::languages {
namespace {

TEST(Languages, AreToldByTheirFunctionWords) {
  for (auto [text, language] : {
           // Only the first row names std::pair. It fixes the type as two character pointers, and
           // the braced rows after it are read as that type, so a row put in front of it must name
           // the type instead.
           std::pair{"The tenant shall pay the rent to the landlord on the first day of each month.", "en"},
           {"Der Mieter zahlt die Miete bis zum dritten Werktag an den Vermieter.", "de"},
           {"Le locataire paie le loyer au bailleur avant le cinq de chaque mois.", "fr"},
           {"El inquilino paga el alquiler al propietario en los primeros días del mes.", "es"},
           {"De huurder betaalt de huur aan de verhuurder voor het einde van de maand.", "nl"},
           {"O inquilino paga a renda ao senhorio até ao dia oito de cada mês, pelo banco.", "pt"},
           {"L'inquilino paga l'affitto al proprietario entro il giorno cinque della settimana.", "it"},
           {"Najemca płaci czynsz przez przelew na rachunek wynajmującego oraz się zobowiązuje.", "pl"},
       }) {
    EXPECT_EQ(language_of(text), language) << text;
  }
  // Forms hold few small words, and most of them are shared with other languages.
  for (auto [text, language] : {
           // Beside its labels and names this form has little more than "de", "le" and "à" to go
           // by, and "de" is just as much Dutch, Spanish or Portuguese.
           std::pair{
               "FICHE DE RENSEIGNEMENTS\nNom : Durand\nNée le 4 août 1987 à Lille\nN° de sécurité sociale",
               "fr"},
           {"SCHEDA ANAGRAFICA\nCognome e nome: Rossi Mario\nNato il 10 dicembre a Bari\nResidenza: Via Roma "
            "1",
            "it"},
           // A code's letters are no words: "IT" of an IBAN and "A" of a tax code would make this English.
           {"Cognome e nome: Rossi Mario\nNato il 10 dicembre 1985 a Bari\nCodice fiscale: RSSMRA85T10A562S\n"
            "Residenza: Via Giulio Petroni 112\nIBAN per i pagamenti: IT60 X054 2811 1010 0000 0123 456",
            "it"},
           {"SOLICITUD DE ALTA DE CLIENTE\n\nNombre y apellidos: María del Carmen Ruiz Ortega\nDNI: "
            "55597971W\n"
            "Domicilio: C/ Alcalá 211, 3.º izq., 28028 Madrid\nTfno.: 91 355 42 18\n\nSociedad: Gráficas "
            "Almudena "
            "S.L., CIF B09103177\nCuenta para domiciliación: ES91 2100 0418 4502 0005 1332\nExpediente: "
            "Proc. n.º "
            "412/2024",
            "es"},
       }) {
    EXPECT_EQ(language_of(text), language) << text;
  }
  // A company's name and a street address hold no function words, so the answer is none and not
  // some default language.
  EXPECT_EQ(language_of("Acme Holdings Ltd, 12 High Street"), std::nullopt);
}

TEST(Languages, AreToldClearlyOnlyByWordsThatOtherLanguagesLack) {
  // A full sentence holds enough words of its own language for the stricter function. The form at
  // the end of this test, with a handful of shared ones, does not.
  EXPECT_EQ(clear_language_of(
                "Il conduttore si obbliga a pagare il canone entro il giorno cinque di ogni mese, con "
                "un bonifico sul conto del locatore."),
            "it");
  // language_of is given this same sentence above, so both functions must answer "es" for it.
  EXPECT_EQ(clear_language_of("El inquilino paga el alquiler al propietario en los primeros días del mes."),
            "es");
  // "il", "a", "per" and "i" are as much French, Spanish, Polish or English as Italian, and "Via" is English.
  EXPECT_EQ(
      clear_language_of("Cognome e nome: Rossi Mario\nNato il 10 dicembre 1985 a Bari\nResidenza: Via Roma "
                        "1\nIBAN per i pagamenti"),
      std::nullopt);
}

}
}
