#include "base/lists.h"
#include "base/text.h"
#include "names/rule_finder.h"
#include "support/expect.h"
#include "values/addresses.h"
#include "values/numbers.h"
#include "values/value_finder.h"

namespace quelmor::sidecar {
namespace {

using enum EntityType;

// The text with each guess in brackets, after the first letter of its type: A, P, C, or I for IBANs and IDs.
std::string marked(std::string plain) {
  static const RuleFinder names;
  static const ValueRuleFinder finder(names.lexicon());
  constexpr std::array kEvery{Address, Phone, Card, Iban, Id};
  for (const Guess& guess : finder.find(plain, kEvery) | std::views::reverse) {
    plain.insert(guess.end, "]").insert(guess.start, text::concat(to_word(guess.type)[0], '['));
  }
  return plain;
}

void expect_found(std::initializer_list<std::string> cases) {
  for (const std::string& expected : cases) {
    std::string plain = expected;
    for (const char* mark : {"A[", "P[", "C[", "I[", "]"}) plain = text::replace_all(plain, mark, "");
    EXPECT_EQ(marked(plain), expected);
  }
}

TEST(Values, TelephonesInNationalLayouts) {
  expect_found({
      "Call P[0490 75 40 81] or P[699 956 915], or P[(37) 788-063].",
      "Her mobile: P[138 0013 8000]; fax P[60-56-85-91].",
      "Tel. P[+44 20 7946 0958], office P[(725) 981-2040] and P[666-861-4565 x5589].",
      "From Zürich dial P[0041 79 272 27 45].",
      "Please call me on P[933805887] tomorrow.",
      // Groups apart by a spaced dash or slash, or by dots, and an extension in words after the number.
      "Rufen Sie mich an: P[07141 - 97 35 80, Durchwahl -12].",
      "Telefon P[0171 / 4 38 29 06] oder P[02/512.34.56]; Bel P[020 - 521 44 80, toestel 31]",
      "tél. P[03 20 55 41 87 poste 204]; Tfno. P[915 123 456]; tel. kom. P[601 234 567]",
      // "al" is Spanish for "to the", as well as a Polish street's word.
      "Puede llamarnos al P[963 52 71 40, extensión 25]; pod numerem P[+48 58 301 22 90 wew. 17].",
      // Also after a capitalised word, which makes no street of the small word.
      "Hola Lucía. Llámala al P[976 22 41 08] cuando puedas. Chiamami al P[333 123 4567].",
  });
}

TEST(Values, Addresses) {
  expect_found({
      "He lives at A[6750 Koskikatu 25 Apt. 864] now.",
      "Send it to A[Rua do Arenque 1634, 52242-250 Mariana do Norte] today.",
      "A[Király u. 15.] and A[Karl-Marx-Straße 12, 10115 Berlin].",
      "A[9212 Shyann Islands Suite 267, Lake Kellen, AR 35719] is far.",
      "He lived at A[19 New Henderson Street]. Mr Baka met him at A[4 Main St., Leeds].",
      "She lived at A[4 Main Street, Ennis, Co. Clare] for years.",
      "Kenya O'Hara\nA[3428 Lynette Plain Suite 627\nSouth Constantin, AZ 66788-0829\nAustralia]\n\nDear "
      "Kenya",
      "Address: A[742 Sipes Harbors, Jerryfort]\nZIP: A[3520]",
      "Meine neue Adresse: A[Bergmannstr. 14, 10961 Berlin]. Ruf mich unter P[0176 2345 6789] an.",
      "ZIP: A[3520] and my zip code is A[35350].",
      "Sent to A[Parque David s/n., 46987 Badalona] and to A[Intrarea Crinului, Bloc 65, 977857 Dej] today.",
      "A[Via Norma 7, Piano 1, 61456 Sesto Meneo laziale]\nA[Ronda Juan 7 3º C, 15324 Albacete]",
      "nato il 14 marzo 1981, residente in A[Corso Vittorio Emanuele II 88, 10121 Torino], delega",
      "nacida el 30/06/1992, con domicilio en A[Avda. de Blasco Ibáñez 47, pta. 12, 46021 Valencia]. Su",
      // A district before the town, a region after a dash, the part of a building before the street.
      "residente na A[Rua Haddock Lobo 595, apto. 82, Cerqueira César, São Paulo - SP, 01414-001], telefone",
      "Domicilio fiscal: A[Av. Insurgentes Sur 1602, Piso 8, Col. Crédito Constructor, 03940 Ciudad de "
      "México]",
      "Auftraggeber: Heinz Stolle, A[Hinterhaus, 2. OG, Bergstraße 7, 69120 Heidelberg]",
      // A floor's side, an estate and a hall before the street; a house number's letter after a slash or
      // a dash; a region after a slash and the postcode's label.
      "die Wohnung im A[3. OG links, Auf der Hüls 118, 52068 Aachen] zum 31.05.2025",
      "Anschrift: A[Gewerbegebiet Nord, Halle 7, Industriestraße 22, 33602 Bielefeld].",
      "Spett.le Ferramenta Zanella\nA[Via dei Mille 58/B, 36100 Vicenza]\n",
      "het pand aan de A[Kerkstraat 112-2hg, 1017 GP Amsterdam] vindt plaats.",
      "residente na A[Rua Potengi, 1450, apto 802, Petrópolis, Natal/RN, CEP 59020-030].",
      // A road by its number and the kilometre on it.
      "com sede na A[Rodovia BR-050, km 112, Uberaba - MG, 38064-750]. O sócio",
      "Nuestro almacén está en la A[Autovía A-4, km 12,5, 28906 Getafe] desde 2019.",
      // Numbered cross and main roads within a sentence, a house number of a thousand and more.
      "whose registered office is at A[No. 14, 3rd Cross, 6th Main, Malleswaram, Bengaluru 560003]. The PAN",
      "residente na A[Rua Oscar Freire, 1.240, apto 82, Pinheiros, São Paulo - SP, 01426-001]. Outorgada",
      "Office: A[House No. 2187, Sector 21C, Faridabad, Haryana 121001]",
      "y vivo en A[Paseo de la Castellana 141, 7.º izquierda, 28046 Madrid]. La cuenta",
      // The word for a number before the house's, the postcode's label before it and a comma after, a street
      // of no number after the premises it leads to, a post box with its town.
      "residente na A[Rua de Cedofeita, n.º 212, 3.º esq., 4050-174 Porto].",
      "con domicilio en A[Av. Insurgentes Sur 1602, Col. Crédito Constructor, C.P. 03940, Ciudad de México], "
      "presta",
      "residing at A[Flat 702, Wing B, Shubham Heights, Baner Road, Pune 411045] (the Licensor)",
      "Pensionskasse Helvetia Bau\nA[Postfach, 8021 Zürich]\n\nFrau",
      "Envoyez-le à la A[Case postale 12, 1211 Genève] avant lundi.",
      "Caisse de compensation\nA[Case postale, 1211 Genève 3]\n\nMadame Sylvie Rochat",
      "The Postfach was empty, and Case 12 was closed.",
      "AL JUZGADO DE PRIMERA INSTANCIA N.º 4 DE VALENCIA",
      // A street of Wales, its word first.
      "Subject: RE: completion - A[14 Heol y Nant]",
  });
}

// A block is found from its first line: floors, units, levels and buildings above or before the street,
// and lines of premises above a town with its postcode, but not the name or the sentence above them.
TEST(Values, AddressBlocksFromTheirFirstLine) {
  expect_found({
      "A[Harbour Chambers\n4th Floor, 27 Quayside\nNewcastle upon Tyne NE1 3DE]",
      "Mr John Smith\nA[Unit 6, Tanners Yard\n239 Long Lane\nLondon SE1 4PT]",
      "A[Level 14, 120 Collins Street\nMelbourne VIC 3000]",
      "A[No. 47, 2nd Cross, 5th Main\nIndiranagar, Bengaluru 560038]",
      "Please write to us at the address below, which has changed.\nA[House No. 2187, Sector 15\nChandigarh "
      "160015]",
      "Madame Dupont\nA[14 bis, chemin des Pins\n13100 Aix-en-Provence]",
      "Reside em A[Largo do Chafariz 4, r/c, 2750-329 Cascais].",
      "Le siège est A[Bâtiment B, 3e étage, 27 quai Perrache, 69002 Lyon], dit-il.",
      "domiciliado en A[Calle de Serrano 88, 4.º B, 28006 Madrid]; residente in A[Via dei Mille 24, 80121 "
      "Napoli].",
  });
}

// Telephones of countries outside the common ones, found through the country the text names (also by its
// short name), the script it is written in, a cue with the caller's name in it, or a prefix for abroad.
TEST(Values, TelephonesOfOtherCountries) {
  expect_found({
      "I moved to Hong Kong last year. Please call Archibald Yiu on P[9582 0649] after six.",
      "I moved to Nepal last year. Please call Sanjay Gyawali on P[01-5922675] after six.",
      "I moved to Moldova last year. Please call Anatol Svet on P[022858206] after six.",
      "Με εκτίμηση, Χ. Γιαννόπουλος, τηλ. P[2660 172250].",
      "Τύρναβος Τηλέφωνο: P[2591 127982]",
      "Παρακαλώ να με καλέσει στο P[2893 624215]. Τώρα εργάζεται στην Αθήνα.",
      "Нека ми се јави на P[00389 2 624 2150]. Сега работи во Скопје.",
      "Бровари, тел. P[096 238 4614]",
  });
}

// A number is first read in the region that held the number before it, which must not change what is
// found: each number of a text of several countries' numbers, with and without a cue, in either order, is
// found as it is alone.
TEST(Values, TelephonesAreFoundWhateverCountryTheNumbersBeforeThemBelongTo) {
  static const RuleFinder names;
  const auto phones = [](std::string_view text, size_t offset) {
    values::Claims claims(text.size());
    std::vector<Guess> found;
    const auto judged = values::judge_phones(text, names.lexicon());
    values::find_phones(text, names.lexicon(), claims, found, judged.get());
    return lists::map(found, [&](const Guess& guess) {
      return std::tuple(offset + guess.start, offset + guess.end, guess.score);
    });
  };
  std::vector<std::string> sentences{
      "Call 0490 75 40 81 today.",     "Or (725) 981-2040 later.",  "Tel. 07141 - 97 35 80 maybe.",
      "Then 03 20 55 41 87 again.",    "Tel. 915 123 456 at noon.", "Or 601 234 567 at night.",
      "Tel. 12 34 56 78 90 12 never.", "Her mobile 138 0013 8000.", "Or 0490 75 40 81 once more.",
  };
  for (int order = 0; order < 2; ++order) {
    std::string text;
    std::vector<std::tuple<size_t, size_t, float>> alone;
    for (const std::string& sentence : sentences) {
      lists::append(alone, phones(sentence, text.size()));
      text += sentence + " ";
    }
    EXPECT_EQ(phones(text, 0), alone) << text;
    EXPECT_GE(alone.size(), 7U) << text;
    std::ranges::reverse(sentences);
  }
}

// Streets of more languages and scripts, with their customs of numbering: a number after a comma, a letter
// or "s/n" for the house, a flat or a floor after it.
// The numbers may be judged before the other finders claim their stretches: what is found is the same as
// when each is judged in its turn, and a number that lies in a stretch claimed before is left to it.
TEST(Values, TelephonesJudgedAheadAreFoundAsWhenJudgedInTurn) {
  static const RuleFinder names;
  const auto phones = [](std::string_view text, size_t claimed_before, bool ahead) {
    values::Claims claims(text.size());
    std::vector<Guess> found;
    if (claimed_before > 0) claims.take({0, claimed_before, Address, 1});
    values::find_addresses(text, names.lexicon(), claims, found);
    const auto judged = ahead ? values::judge_phones(text, names.lexicon()) : nullptr;
    values::find_phones(text, names.lexicon(), claims, found, judged.get());
    return lists::map(found,
                      [](const Guess& guess) { return std::tuple(guess.start, guess.end, guess.type); });
  };
  for (const std::string_view text : {
           "Call 0490 75 40 81 or (725) 981-2040, or again 0490 75 40 81.",
           "Write to 9212 Shyann Islands Suite 267, Jerryfort, or call 0171 / 4 38 29 06 from Köln.",
           "Rua do Arenque 1634, 1200-195 Lisboa; tel. 213 456 789, telemóvel 912 345 678",
           "Tel.: 12, then 20 11 2019 and 3 1 0 6 1 10",
           "",
       }) {
    for (const size_t claimed_before : {size_t{0}, text.size() / 2}) {
      EXPECT_EQ(phones(text, claimed_before, true), phones(text, claimed_before, false)) << text;
    }
  }
}

TEST(Values, AddressesOfMoreLanguages) {
  expect_found({
      "Send it to A[Tahir Bağırov pr., 515 m. 152] and to A[Bakıxanov küç., 847] soon.",
      "She lives at A[Visvalža bulvāris 74] and he at A[Raiņa gatve 185 dz. 776] in Riga.",
      "Мы живём по адресу A[ул. Ленина, 5] и A[пл. Приморская, 946, 057309 Кинешма] давно.",
      "A[Урожайная улица, 754 кв. 283, 713328 Калуга] и A[вулиця Ліста, 7, 43242 Бровари].",
      "Ο φάκελος πήγε στη A[Λεωφ. Κηφισίας 12] και στη A[Παρ. Καρρά 5, Γρ. 5, 549 24 Καστοριά].",
      "A[Λεωφ. Γενναδίου 477, 3ος, 376 52 Τρίπολη] και A[Μιχαηλίδη 2, Ισ., 768 04 Μεσολόγγι].",
      "Пратката отиде на A[Марко Цепенков 168 кат 5, 5960 Богданци] вчера.",
      "Sent to A[Van't-Hoff-Str. 54c Zimmer 361, 76397 Ratingen] today.",
      "José Krasnova\nA[Calle Barrio La Lonja s/n. Edificio 7\nSan Pablo de las Salinas, Estado de México "
      "00079]\n\n"
      "Dear Mr Krasnova",
      // House, staircase and door; an Argentine postcode; a sentence's verb and its small word before the
      // avenue, and the year that ended the sentence before, are no part of the street.
      "Wohnhaft: A[Stelzhamerstraße 8/2/14, 4600 Wels]",
      "nació el 2 de agosto de 1956. Vive en A[Av. Rivadavia 5120, piso 7 dpto. C, C1424 CABA]. Si",
      "Abito in A[Via Roma 5, 00100 Roma]. Llévalo al A[Paseo de Gracia 21, 08007 Barcelona].",
      "Je travaille au A[Quai du Port 5, 13002 Marseille].",
      // In small letters, as a message is typed, with the town that the lists know; not a road's number.
      "i live at A[22 elm street, springfield]. he moved to A[14 oak road, norwich] last year.",
      "there are 2 main roads and 3 side streets here.",
      "abito in A[via garibaldi 12, torino], e te lo mando via email 5 volte.",
      // A Roman number of a floor is no letter of a firm's legal form.
      "Namens onze opdrachtgever, Fietsspeciaalzaak Oudegracht V.O.F., verzoeken wij u.",
  });
}

TEST(Values, CardsAndIbans) {
  expect_found({
      "Card C[4111 1111 1111 1111] and iban I[de89 3704 0044 0532 0130 00] for rent.",
      "IBAN: I[GB82WEST12345698765432]. Charge my card C[424242424242].",
      "Hosts I[2001:db8::8a2e:370:7334] and I[fe80::1] answered; the hearing began at 10:30:15.",
      // A Polish account without its country's letters, where its check digits hold.
      "na rachunek nr I[61 1090 1014 0000 0712 1981 2874], nie 62 1090 1014 0000 0712 1981 2874.",
  });
}

TEST(Values, LeaveOrdinaryNumbersAlone) {
  expect_found({
      "Article 25 of the Convention, application no. 18403/91, lodged on 31 May 1991.",
      "The price rose from € 1 250 000 to 1 300 000 EUR between 2019-2020.",
      "See clause 12.3.4 and Schedule 3, on 2024-05-17, room 101, dated 2021 10 19.",
      "Laws of Utah, Chapter 217, 1989 General Session; 555 U.S. 113 (2008).",
      "The number 4111 1111 1111 1111 has no card word before it.",
      "Call 123456 or 654321 for the room; order 692122 ships today.",
      // A date as German courts write it, and the numbers of patents and trade marks.
      "Das Urteil vom 11. 8. 2015 betrifft das Patent 103 36 913, EP 0 835 663 und die Marke 30 2011 047 "
      "766.",
      // Scores and tables.
      "Khan beat Cairns 15-10 15-6 15-7; Puchon 3 1 0 6 1 10, Chonan 3 0 1 13 10 9.",
  });
}

}
}
