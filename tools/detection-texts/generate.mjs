// Writes made-up texts with the values planted in them, one JSON object a line:
//   {"locale":"de","text":"…","spans":[{"start":0,"end":9,"type":"PERSON"}, …]}
// Offsets are UTF-8 bytes. The seed is fixed, so every run writes the same texts.
//
// usage: node generate.mjs <unpacked faker package> [texts per locale] [elsewhere|scripts] [--known]
//
// With "elsewhere", the texts come from countries whose telephone numbers no finder tries unless the text
// names the country: each text names its country, in English or in its own language, or writes the
// country's code before a postcode or the word for its people.
//
// With "scripts", the texts come from countries that write in Cyrillic or Greek letters: every other text is in
// the country's own language, the rest in English, with the same values planted.
//
// With --known it writes texts for the matching of values that the dictionary knows already, each with its
// "known" values: where they are written glued to other letters or with look-alike letters, marked by how
// they are written, and plain texts that mention none of them, where every match is a false one.
import { pathToFileURL } from "node:url";
import path from "node:path";

const known = process.argv.includes("--known");
const [fakerFolder, perLocaleArgument, setArgument] = process.argv.slice(2).filter((argument) => argument !== "--known");
if (!fakerFolder) {
  console.error("usage: node generate.mjs <unpacked faker package> [texts per locale]");
  process.exit(2);
}
const fakers = await import(pathToFileURL(path.join(fakerFolder, "dist/index.js")).href);
const perLocale = Number(perLocaleArgument ?? 40);
const kSeed = 20261229;

// Where the postcode stands beside the town.
const TOWN_THEN_POSTCODE = new Set(["EN_US", "EN_CA", "EN_AU", "EN_IN", "EN_GB", "EN_IE", "ES_MX"]);
const LOCALES = [
  "EN_US", "EN_GB", "EN_AU", "EN_CA", "EN_IE", "EN_IN", "DE", "DE_AT", "DE_CH", "FR", "FR_CH", "ES", "ES_MX",
  "IT", "NL", "NL_BE", "PT_BR", "PT_PT", "PL", "SV", "NB_NO", "FI", "DA", "CS_CZ", "SK", "HU", "RO", "HR", "TR",
];

// The locale, its country's code, and the words for its people.
const ELSEWHERE = [
  ["AF_ZA", "ZA", "South African"], ["AZ", "AZ", "Azerbaijani"], ["EN_GH", "GH", "Ghanaian"],
  ["EN_HK", "HK", "Hong Kong"], ["EN_NG", "NG", "Nigerian"], ["EN_NP", "NP", "Nepali"], ["EN_ZA", "ZA", "South African"],
  ["FR_LU", "LU", "Luxembourgish"], ["ID_ID", "ID", "Indonesian"], ["LV", "LV", "Latvian"], ["RO_MD", "MD", "Moldovan"],
  ["SR_RS_latin", "RS", "Serbian"], ["VI", "VN", "Vietnamese"],
];

// A text built piece by piece, which remembers where each planted value lies.
class Planted {
  constructor() {
    this.parts = [];
    this.bytes = 0;
    this.spans = [];
  }
  add(text) {
    this.parts.push(text);
    this.bytes += Buffer.byteLength(text);
    return this;
  }
  value(type, text) {
    const start = this.bytes;
    this.add(text);
    this.spans.push({ start, end: this.bytes, type });
    return this;
  }
  // Several pieces that together are one value, such as the lines of an address.
  block(type, build) {
    const start = this.bytes;
    build(this);
    this.spans.push({ start, end: this.bytes, type });
    return this;
  }
  get text() {
    return this.parts.join("");
  }
}

function attempt(make, fallback) {
  try {
    return make();
  } catch {
    return fallback;
  }
}

class Values {
  constructor(faker, locale) {
    this.f = faker;
    this.locale = locale;
  }
  pick(list) {
    return this.f.helpers.arrayElement(list);
  }
  chance(p) {
    return this.f.number.float() < p;
  }
  person() {
    return `${this.f.person.firstName()} ${this.f.person.lastName()}`;
  }
  surname() {
    return this.f.person.lastName();
  }
  company() {
    return this.f.company.name();
  }
  phone() {
    return this.f.phone.number({ style: this.pick(["human", "human", "national", "international"]) });
  }
  street() {
    return this.f.location.streetAddress(this.chance(0.4));
  }
  town() {
    return this.f.location.city();
  }
  postcode() {
    return this.f.location.zipCode();
  }
  region() {
    return attempt(() => this.f.location.state({ abbreviated: this.locale === "EN_US" }), null);
  }
  country() {
    return this.f.location.country();
  }
  card() {
    const number = this.f.finance.creditCardNumber(this.pick(["visa", "mastercard", "amex", "discover"]));
    return this.chance(0.4) ? number.replace(/[^0-9]/g, "") : number;
  }
  iban() {
    const iban = this.f.finance.iban({ formatted: this.chance(0.5) });
    return this.chance(0.2) ? iban.toLowerCase() : iban;
  }
  // The town line of an address, with its postcode in the order of the country.
  townLine(t) {
    const town = this.town(), postcode = this.postcode();
    if (!TOWN_THEN_POSTCODE.has(this.locale)) return t.add(`${postcode} ${town}`);
    const region = this.locale === "EN_GB" || this.locale === "EN_IE" ? null : this.region();
    return t.add(region ? `${town}, ${region} ${postcode}` : `${town} ${postcode}`);
  }
}

const texts = {
  sentences(v, t) {
    const person = v.person();
    t.add("Please ask ").value("PERSON", person).add(" to call me on ").value("PHONE", v.phone());
    t.add(" before Friday; she now works for ").value("ORG", v.company()).add(".\n");
    t.add("The parcel went to ").block("ADDRESS", (b) => v.townLine(b.add(`${v.street()}, `)));
    t.add(" and came back unopened.\n");
    t.add("Refunds are paid to IBAN ").value("IBAN", v.iban()).add(", never to the card ");
    t.add("ending in the digits on file. Charge my card ").value("CARD", v.card()).add(" for the deposit.\n");
    t.add(v.pick(["My zip code is ", "The postcode is ", "ZIP: ", "Postal code: "])).value("POSTCODE", v.postcode());
    t.add(".\n");
  },
  letter(v, t) {
    const recipient = v.f.person.lastName();
    t.value("PERSON", `${v.f.person.firstName()} ${recipient}`).add("\n");
    t.block("ADDRESS", (b) => {
      v.townLine(b.add(`${v.street()}\n`));
      if (v.chance(0.5)) b.add(`\n${v.country()}`);
    });
    t.add("\n\n").value("DATE", "3 March 2025").add("\n\nDear ").add(v.pick(["Mr ", "Ms ", "Dr ", "Mrs "])).value("PERSON", recipient);
    t.add(",\n\nThank you for your letter about the lease. ").value("ORG", v.company());
    t.add(" will send the signed copy this week. If anything is unclear, ");
    const colleague = v.person();
    t.value("PERSON", colleague).add(" can be reached on ").value("PHONE", v.phone()).add(".\n\n");
    t.add("Yours sincerely,\n\n").value("PERSON", v.person()).add("\n");
  },
  form(v, t) {
    t.add("Name: ").value("PERSON", v.person()).add("\n");
    t.add("Employer: ").value("ORG", v.company()).add("\n");
    t.add("Address: ").block("ADDRESS", (b) => b.add(`${v.street()}, ${v.town()}`)).add("\n");
    t.add(v.pick(["ZIP: ", "Postcode: ", "Postal code: "])).value("POSTCODE", v.postcode()).add("\n");
    t.add(v.pick(["Phone: ", "Tel.: ", "Mobile: "])).value("PHONE", v.phone()).add("\n");
    t.add("Card number: ").value("CARD", v.card()).add("\n");
    t.add("IBAN: ").value("IBAN", v.iban()).add("\n");
  },
  signature(v, t) {
    t.add("Thanks for the quick reply, I will forward the invoice.\n\nBest regards,\n");
    t.value("PERSON", v.person()).add("\n").add(`${v.f.person.jobTitle()}, `).value("ORG", v.company());
    t.add("\n").block("ADDRESS", (b) => v.townLine(b.add(`${v.street()}, `))).add("\n");
    t.add(v.pick(["M: ", "Tel ", "Phone "])).value("PHONE", v.phone()).add("\n");
  },
};

// Texts that name their country, and give a number in its national layout.
const elsewhere = {
  sentences(v, t, country) {
    t.add(`I moved to ${country.english} last year. Please call `).value("PERSON", v.person());
    t.add(" on ").value("PHONE", v.f.phone.number({ style: "human" })).add(" after six.\n");
  },
  form(v, t, country) {
    t.add("Name: ").value("PERSON", v.person()).add(`\nCountry: ${country.own}\n`);
    t.add(v.pick(["Phone: ", "Tel.: ", "Mobile: "])).value("PHONE", v.f.phone.number({ style: "human" }));
    t.add("\n");
  },
  letter(v, t, country) {
    t.value("PERSON", v.person()).add("\n");
    t.block("ADDRESS", (b) => b.add(`${v.street()}\n${country.code}-${attempt(() => v.postcode(), "1000")} ${v.town()}`)).add("\n\n");
    t.add("Dear customer,\n\nYour order has left our store. Should anything be missing, ring us on ");
    t.value("PHONE", v.f.phone.number({ style: "human" })).add(".\n");
  },
  signature(v, t, country) {
    t.add(`As a ${country.demonym} company we answer every call. Best regards,\n`).value("PERSON", v.person());
    t.add("\n").add(v.pick(["M: ", "Tel ", "Phone "])).value("PHONE", v.f.phone.number({ style: "human" }));
    t.add("\n");
  },
};


// Texts in a language written in Cyrillic or Greek letters, with names as that language writes them.
const SCRIPTS = ["RU", "UK", "MK", "EL"];

// The words of the four kinds of text in each language; the values are planted between them.
const OWN_WORDS = {
  RU: {
    ask: "Прошу передать ", call: ", чтобы позвонил мне по номеру ", works: ". Теперь работает в ", sent: ". Посылка ушла в ",
    back: " и вернулась нераспечатанной.\n", dear: "Уважаемый ", titles: ["господин ", "г-н ", "госпожа "],
    thanks: "!\n\nСпасибо за ваше письмо по поводу аренды. ", will: " пришлёт подписанный экземпляр на этой неделе. Если что-то неясно, звоните: ",
    tel: ", тел. ", regards: "С уважением,\n", name: "ФИО: ", employer: "Работодатель: ", town: "Город: ", phone: "Телефон: ",
    reply: "Спасибо за быстрый ответ, счёт перешлю.\n\n",
  },
  UK: {
    ask: "Прошу передати ", call: ", щоб зателефонував мені за номером ", works: ". Тепер працює в ", sent: ". Посилка пішла до міста ",
    back: " і повернулася нерозпечатаною.\n", dear: "Шановний ", titles: ["пане ", "пан ", "пані "],
    thanks: "!\n\nДякуємо за ваш лист щодо оренди. ", will: " надішле підписаний примірник цього тижня. Якщо щось незрозуміло, телефонуйте: ",
    tel: ", тел. ", regards: "З повагою,\n", name: "ПІБ: ", employer: "Роботодавець: ", town: "Місто: ", phone: "Телефон: ",
    reply: "Дякую за швидку відповідь, рахунок перешлю.\n\n",
  },
  MK: {
    ask: "Ве молам кажете му на ", call: " да ми се јави на ", works: ". Сега работи во ", sent: ". Пратката отиде во ",
    back: " и се врати неотворена.\n", dear: "Почитуван ", titles: ["господине ", "г-дин ", "госпоѓо "],
    thanks: ",\n\nВи благодариме за писмото во врска со закупот. ", will: " ќе го испрати потпишаниот примерок оваа недела. Ако нешто не е јасно, јавете се: ",
    tel: ", тел. ", regards: "Со почит,\n", name: "Име и презиме: ", employer: "Работодавач: ", town: "Град: ", phone: "Телефон: ",
    reply: "Ви благодарам за брзиот одговор, ќе ја препратам фактурата.\n\n",
  },
  EL: {
    ask: "Παρακαλώ ζητήστε από τον ", call: " να με καλέσει στο ", works: ". Τώρα εργάζεται στην ", sent: ". Το δέμα στάλθηκε στην πόλη ",
    back: " και επέστρεψε κλειστό.\n", dear: "Αγαπητέ ", titles: ["κύριε ", "κ. ", "κυρία "],
    thanks: ",\n\nΣας ευχαριστούμε για την επιστολή σας σχετικά με τη μίσθωση. Η ", will: " θα στείλει το υπογεγραμμένο αντίγραφο αυτή την εβδομάδα. Για οποιαδήποτε απορία, καλέστε: ",
    tel: ", τηλ. ", regards: "Με εκτίμηση,\n", name: "Ονοματεπώνυμο: ", employer: "Εργοδότης: ", town: "Πόλη: ", phone: "Τηλέφωνο: ",
    reply: "Ευχαριστώ για τη γρήγορη απάντηση, θα προωθήσω το τιμολόγιο.\n\n",
  },
};

// A person as forms and letters in these languages write one: with a patronymic, surname first, or with
// initials.
function ownPerson(v) {
  const full = v.f.person.fullName();
  if (v.chance(0.3)) return full;
  const first = v.f.person.firstName(), last = v.f.person.lastName();
  return v.chance(0.2) ? `${[...first][0]}. ${last}` : `${first} ${last}`;
}

const ownTexts = {
  sentences(v, t, w) {
    t.add(w.ask).value("PERSON", ownPerson(v)).add(w.call).value("PHONE", v.f.phone.number({ style: "human" }));
    t.add(w.works).value("ORG", v.company()).add(w.sent).value("LOCATION", v.town()).add(w.back);
  },
  letter(v, t, w) {
    t.value("PERSON", ownPerson(v)).add("\n").value("LOCATION", v.town()).add("\n\n");
    t.add(w.dear).add(v.pick(w.titles)).value("PERSON", v.surname()).add(w.thanks).value("ORG", v.company());
    t.add(w.will).value("PERSON", ownPerson(v)).add(w.tel).value("PHONE", v.f.phone.number({ style: "human" }));
    t.add(".\n\n").add(w.regards).value("PERSON", ownPerson(v)).add("\n");
  },
  form(v, t, w) {
    t.add(w.name).value("PERSON", ownPerson(v)).add("\n").add(w.employer).value("ORG", v.company()).add("\n");
    t.add(w.town).value("LOCATION", v.town()).add("\n").add(w.phone).value("PHONE", v.f.phone.number({ style: "human" }));
    t.add("\n");
  },
  signature(v, t, w) {
    t.add(w.reply).add(w.regards).value("PERSON", ownPerson(v)).add("\n");
    t.add(`${v.f.person.jobTitle()}, `).value("ORG", v.company()).add("\n").value("LOCATION", v.town()).add("\n");
    t.add(w.phone).value("PHONE", v.f.phone.number({ style: "human" })).add("\n");
  },
};

function scriptText(values, i, locale) {
  const kind = Object.keys(texts)[i % 4];
  const planted = new Planted();
  if (Math.floor(i / 4) % 2 === 0) {
    ownTexts[kind](values, planted, OWN_WORDS[locale]);
  } else {
    texts[kind](values, planted);
  }
  return { kind, text: planted.text, spans: planted.spans };
}

// Latin letters and the Cyrillic and Greek letters that look like them.
const LOOK_ALIKES = {
  a: "аα", c: "с", e: "еε", i: "іι", o: "оο", p: "рρ", x: "хχ", y: "у", k: "κ", n: "ν",
  A: "АΑ", B: "ВΒ", C: "С", E: "ЕΕ", H: "НΗ", I: "ІΙ", K: "КΚ", M: "МΜ", N: "Ν", O: "ОΟ", P: "РΡ", T: "ТΤ",
  X: "ХΧ", Y: "Υ", Z: "Ζ",
};

// The longest capitalised word of a value.
function oneWord(text) {
  const words = text.split(/[\s,.'’-]+/).filter((word) => /^\p{Lu}\p{Ll}+$/u.test(word));
  return words.sort((a, b) => b.length - a.length)[0];
}

const knownTexts = {
  // The known values written glued to letters.
  glued(v, t, { surname, company }) {
    t.add("Die Kanzlei sitzt in der ").value("COMPOUND", surname).add(v.pick(["straße", "strasse", "weg", "platz", "allee"]));
    t.add(" 3; ").value("COMPOUND", surname).add("s Erben haben geantwortet.\n");
    t.add("Contact ").value("CAMEL", company).add(v.pick(["Holdings", "GmbH", "AG", "Group", "Ltd"]));
    t.add(" or @").value("HANDLE", surname).add(" and Mr").value("CAMEL", surname).add(".\n");
    t.add(`Login: ${v.f.person.firstName().toLowerCase()}`).value("CAMEL", surname).add("\n");
  },
  // The known values with one letter or more written in another script.
  lookAlike(v, t, { surname, company, town }) {
    const disguised = (value) => {
      const letters = [...value];
      const places = letters.flatMap((letter, i) => (LOOK_ALIKES[letter] ? [i] : []));
      if (places.length === 0) return value;
      const count = places.length > 3 && v.chance(0.5) ? 2 : 1;
      for (const i of v.f.helpers.arrayElements(places, count)) letters[i] = v.pick([...LOOK_ALIKES[letters[i]]]);
      return letters.join("");
    };
    t.add("We wrote to ").value("LOOK_ALIKE", disguised(surname)).add(" of ").value("LOOK_ALIKE", disguised(company));
    t.add(" in ").value("LOOK_ALIKE", disguised(town)).add(".\n");
  },
  // Other people, places and firms of the same locale beside the known ones: none of it is known.
  plain(v, t) {
    t.add(`${v.person()} moved from ${v.town()} to ${v.street()} and works for ${v.company()}. `);
    t.add(`${v.f.company.catchPhrase()}; ${v.f.commerce.productDescription()} `);
    t.add(`${v.person()}, ${v.f.person.jobTitle()}, and ${v.f.person.lastName()}-${v.f.person.lastName()} agreed.\n`);
  },
};

// Writes one line for each text that `write(values, i, locale)` makes, perLocale of them in every locale.
function writeForEachLocale(locales, write) {
  for (const locale of locales) {
    const faker = fakers[`faker${locale}`];
    faker.seed(kSeed);
    const values = new Values(faker, locale);
    for (let i = 0; i < perLocale; ++i) process.stdout.write(`${JSON.stringify({ locale, ...write(values, i, locale) })}\n`);
  }
}

function knownText(values, i) {
  const surname = oneWord(values.surname()) ?? "Varnhagen";
  const company = oneWord(values.company()) ?? "Acme";
  const town = oneWord(values.town()) ?? "Zorbton";
  const first = values.f.person.firstName();
  // Short first names and short surnames are what a matcher inside words would find everywhere.
  const known = [
    { type: "PERSON", value: `${first} ${surname}` },
    { type: "ORG", value: company },
    { type: "LOCATION", value: town },
    ...Array.from({ length: 3 }, () => ({ type: "PERSON", value: values.f.person.firstName() })),
    ...Array.from({ length: 3 }, () => ({ type: "PERSON", value: values.f.person.lastName() })),
  ];
  const kind = Object.keys(knownTexts)[i % 3];
  const planted = new Planted();
  knownTexts[kind](values, planted, { surname, company, town });
  return { kind, known, text: planted.text, spans: planted.spans };
}

function plantedText(values, i) {
  const kind = Object.keys(texts)[i % 4];
  const planted = new Planted();
  texts[kind](values, planted);
  return { kind, text: planted.text, spans: planted.spans };
}

// The country that a text of the "elsewhere" set names, in English and in its own language.
const countries = new Map(
  ELSEWHERE.map(([locale, code, demonym]) => [
    locale,
    {
      code,
      demonym,
      english: new Intl.DisplayNames(["en"], { type: "region" }).of(code),
      own: new Intl.DisplayNames([locale.split("_")[0].toLowerCase()], { type: "region" }).of(code),
    },
  ]),
);

function elsewhereText(values, i, locale) {
  const kind = Object.keys(elsewhere)[i % 4];
  const planted = new Planted();
  elsewhere[kind](values, planted, countries.get(locale));
  return { kind, text: planted.text, spans: planted.spans };
}

if (setArgument === "elsewhere") {
  writeForEachLocale(countries.keys(), elsewhereText);
} else if (setArgument === "scripts") {
  writeForEachLocale(SCRIPTS, scriptText);
} else {
  writeForEachLocale(LOCALES, known ? knownText : plantedText);
}
