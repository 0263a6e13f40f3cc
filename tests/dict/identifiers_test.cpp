#include "base/text.h"
#include "dict/identifiers/checks.h"
#include "dict/identifiers/national.h"
#include "dict/marked.h"
#include "embedded/identifier_checks.h"

namespace quelmor::dict {
namespace {

// The table that tools/identifier-checks made with the reference library: valid numbers of each kind,
// and the same with one character changed.
TEST(CheckDigits, AgreeWithTheReferenceOnValidAndAlteredNumbers) {
  size_t rows = 0;
  for (const std::string_view line : text::lines(embedded::identifier_checks_tsv())) {
    const auto fields = text::split(line, "\t");
    if (line.starts_with('#') || fields.size() != 3) continue;
    const std::string kind(fields[0]);
    EXPECT_EQ(identifiers::passes_check(kind, identifiers::compact(kind, fields[1])), fields[2] == "1")
        << kind << " " << fields[1];
    ++rows;
  }
  EXPECT_GT(rows, 300U);
}

std::string found(std::string_view text) {
  return mark(text, Marked(text).detect());
}

// After its label a value is an identifier whatever its digits; without one, only where its check digits
// hold.
TEST(NationalIds, AreFoundAfterTheirLabelsAndAloneWhereTheirCheckDigitsHold) {
  for (auto [text, expected] : {
           std::pair{"con DNI número 05318472K", "con DNI número {ID 05318472K}"},
           {"PESEL: 92112503791", "PESEL: {ID 92112503791}"},
           // A National Insurance number after its label whatever its prefix, alone only with one given.
           {"Your NI number QQ 12 34 56 C is on the form; AB 12 34 56 C and QQ 12 34 56 C are not.",
            "Your NI number {ID QQ 12 34 56 C} is on the form; {ID AB 12 34 56 C} and QQ 12 34 56 C are "
            "not."},
           {"BSN 173829454", "BSN {ID 173829454}"},
           {"C.F. RSSLCU81C14H501Z", "C.F. {ID RSSLCU81C14H501Z}"},
           {"ABA routing: 071904779", "ABA routing: {ID 071904779}"},
           {"(CIF B84716232)", "(CIF {ID B84716232})"},
           {"KvK 34187226", "KvK {ID 34187226}"},
           {"KvK-nummer 70214589.", "KvK-nummer {ID 70214589}."},
           {"ingeschreven bij de Kamer van Koophandel onder nummer 11023344, hierna",
            "ingeschreven bij de Kamer van Koophandel onder nummer {ID 11023344}, hierna"},
           {"ACN 612 489 737", "ACN {ID 612 489 737}"},
           {"P.IVA 10293847561 e P.IVA 06183720959", "P.IVA {ID 10293847561} e P.IVA {ID 06183720959}"},
           {"RCS Lyon 832 901 763, RCS Lyon 512 379 488",
            "RCS Lyon {ID 832 901 763}, RCS Lyon {ID 512 379 488}"},
           {"registered under number OC398214", "registered under number {ID OC398214}"},
           {"sein Kollege, geb. 1980, Nr. 12", "sein Kollege, geb. 1980, Nr. 12"},
           // A client's case numbers, but not those of a published decision.
           {"Az. 234 Js 41187/24 vom 3. Mai", "Az. {ID 234 Js 41187/24} vom {DATE 3. Mai}"},
           {"RG n° 24/04187; Case No. 2:23-cv-01234", "RG n° {ID 24/04187}; Case No. {ID 2:23-cv-01234}"},
           {"Sygn. akt I C 123/24", "Sygn. akt {ID I C 123/24}"},
           // A few words before the colon, a verb, parts joined by a slash; the sentence's full stop is left.
           {"Aktenzeichen des Gerichts: 4 O 211/24", "Aktenzeichen des Gerichts: {ID 4 O 211/24}"},
           {"Zaaknummer rechtbank: C/16/512874 / HA ZA 24-311",
            "Zaaknummer rechtbank: {ID C/16/512874 / HA ZA 24-311}"},
           {"Uw dossiernummer is AWB 25/01873. Bel ons.", "Uw dossiernummer is {ID AWB 25/01873}. Bel ons."},
           {"w sprawie o sygnaturze XV GC 412/25.", "w sprawie o sygnaturze {ID XV GC 412/25}."},
           {"Pratica n. 2025/0193", "Pratica n. {ID 2025/0193}"},
           {"Notificação n.º 2025/00418-IRS", "Notificação n.º {ID 2025/00418-IRS}"},
           {"Het BSN van de heer Hendriks is 111222333.", "Het BSN van de heer Hendriks is {ID 111222333}."},
           {"in dem Verfahren 3 O 123/24 beantragen wir", "in dem Verfahren {ID 3 O 123/24} beantragen wir"},
           // "no." whole before the value, the end of a bracket, words and commas before the verb.
           {"Bank ABA / routing no. 021008023 today", "Bank ABA / routing no. {ID 021008023} today"},
           {"Employer Identification Number (EIN): 47-3918265",
            "Employer Identification Number (EIN): {ID 47-3918265}"},
           {"het burgerservicenummer van uw borg, mevrouw Fatima El Amrani, is 204938107.",
            "het burgerservicenummer van uw borg, mevrouw Fatima El Amrani, is {ID 204938107}."},
           // A Brazilian case number stands alone where its check digits hold.
           {"os números 1234567-47.2023.8.26.0100 e 1234567-48.2023.8.26.0100",
            "os números {ID 1234567-47.2023.8.26.0100} e 1234567-48.2023.8.26.0100"},
           // Accounts where they are no IBAN, and numbers of Austria and Italy.
           {"to sort code 40-47-84, account 70872490", "to sort code {ID 40-47-84}, account {ID 70872490}"},
           {"Payment to BSB 063-182, account 1049 2276.",
            "Payment to BSB {ID 063-182}, account {ID 1049 2276}."},
           {"transit 00011, institution 003, account 5102847",
            "transit {ID 00011}, institution {ID 003}, account {ID 5102847}"},
           {"Ihre Sozialversicherungsnummer lautet 1236 171185",
            "Ihre Sozialversicherungsnummer lautet {ID 1236 171185}"},
           {"Documento d'identità n. CA48215QK", "Documento d'identità n. {ID CA48215QK}"},
           {"(BGH, Beschluss vom 27. März 2014, Az. 1 StR 24/14)",
            "(BGH, Beschluss vom 27. März 2014, Az. 1 StR 24/14)"},
           // A few words on in the same sentence, where the check digits hold; not in the next sentence, nor
           // where they fail.
           {"le numéro d'entreprise de la société (BE 0576.538.801)",
            "le numéro d'entreprise de la société ({ID BE 0576.538.801})"},
           {"het burgerservicenummer nodig; dat van uw partner heb ik al (974977573), en",
            "het burgerservicenummer nodig; dat van uw partner heb ik al ({ID 974977573}), en"},
           {"het burgerservicenummer nodig; dat van uw partner heb ik al (974977574), en",
            "het burgerservicenummer nodig; dat van uw partner heb ik al (974977574), en"},
           {"Stuur ons uw burgerservicenummer. Wij betalen 974977573 cent.",
            "Stuur ons uw burgerservicenummer. Wij betalen 974977573 cent."},
           // An honorific's or an initial's full stop ends no sentence.
           {"o NIF da sua mulher, a D. Paula Sequeira (o seu é o 271772697, já o tenho)",
            "o NIF da sua mulher, a D. Paula Sequeira (o seu é o {ID 271772697}, já o tenho)"},
           // Numbers of Latin America and South Africa after their labels, and a client's numbers at work.
           {"CUIT 20-70409903-8, CUIL 27-28033514-8, DNI 30.123.456",
            "CUIT {ID 20-70409903-8}, CUIL {ID 27-28033514-8}, DNI {ID 30.123.456}"},
           {"RUT 47.625.317-9, NIT 020.219.511-7, C.C. 1.020.345.678, RUC 20131312955",
            "RUT {ID 47.625.317-9}, NIT {ID 020.219.511-7}, C.C. {ID 1.020.345.678}, RUC {ID 20131312955}"},
           {"su RUT, 47.625.317-8, y el de su socio", "su RUT, 47.625.317-8, y el de su socio"},
           {"ESTATE LATE SIPHO MTHEMBU (ID NO. 8704123858176)",
            "ESTATE LATE SIPHO MTHEMBU (ID NO. {ID 8704123858176})"},
           {"das Arbeitsverhältnis (Personalnummer 40918) und",
            "das Arbeitsverhältnis (Personalnummer {ID 40918}) und"},
           // Personal numbers of the rest of Europe and of Turkey, also after a verb of their language.
           {"Rodné číslo 8001011234; jeho rodné číslo je 800101/1234.",
            "Rodné číslo {ID 8001011234}; jeho rodné číslo je {ID 800101/1234}."},
           {"CNP 1800101123456, TC Kimlik No: 12345678950, OIB: 69435151530, ЕГН 7501020018",
            "CNP {ID 1800101123456}, TC Kimlik No: {ID 12345678950}, OIB: {ID 69435151530}, ЕГН {ID "
            "7501020018}"},
           {"Personnummer: 820614-5420, CPR-nr. 140682-3233, fødselsnummer 14068262446, henkilötunnus "
            "131052-308T",
            "Personnummer: {ID 820614-5420}, CPR-nr. {ID 140682-3233}, fødselsnummer {ID 14068262446}, "
            "henkilötunnus {ID 131052-308T}"},
       }) {
    EXPECT_EQ(found(text), expected) << text;
  }
}

}
}
