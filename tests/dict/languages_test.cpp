#include "lexicon/languages.h"

#include "support/expect.h"

namespace quelmor::dict::languages {
namespace {

TEST(Languages, AreToldByTheirFunctionWords) {
  for (auto [text, language] : {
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
  EXPECT_EQ(language_of("Acme Holdings Ltd, 12 High Street"), std::nullopt);
}

}
}
