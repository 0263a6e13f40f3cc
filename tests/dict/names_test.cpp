/*
 * Checks how personal names are recognised, taken apart, rendered in shorter forms and compared.
 * parse splits a written name into its parts, and the later steps work on that result: variants
 * renders the forms, form_of tells which form a text is, and consistent and clash weigh two parsed
 * names against each other. The word lists are checked first, on their own.
 */
#include "dict/names/names.h"

#include "base/text.h"
#include "dict/names/agreement.h"
#include "dict/names/forms.h"
#include "lexicon/english.h"
#include "lexicon/given_names.h"
#include "lexicon/nicknames.h"
#include "support/expect.h"

namespace quelmor::dict::names {
namespace {

TEST(WordLists, TellNamesFromWords) {
  // Blanks around a name do not matter to the lookup.
  for (auto name : {" John ", "Grace", "Jonty"})
    EXPECT_TRUE(lexicon::given_names::is_first_name(name)) << name;
  // "Bill" is refused here although the nicknames below relate it to "William": one list says what
  // counts as a first name, the other which names belong together.
  for (auto word : {"Bill", "Van", "Table"}) EXPECT_FALSE(lexicon::given_names::is_first_name(word)) << word;
  EXPECT_TRUE(lexicon::english::is_one_ordinary_word("Étude"));
  // The two English lookups differ in width: this rare word is in the wide one but is not an
  // ordinary word.
  EXPECT_FALSE(lexicon::english::is_one_ordinary_word("aaerially"));
  EXPECT_TRUE(lexicon::english::is_an_english_word("aaerially"));

  EXPECT_TRUE(lexicon::nicknames::related("Bill", "William"));
  EXPECT_FALSE(lexicon::nicknames::related("Albert", "Robert"));
  // The result is in lower case and may leave out a nickname, as it does "bob".
  EXPECT_THAT(lexicon::nicknames::searchable_for("Robert"), AllOf(Contains("robbie"), Not(Contains("bob"))));
}

TEST(Names, AreSplitIntoTitleFirstMiddleLastAndSuffix) {
  for (auto [written, parts] : {
           std::pair{"Smith, John Q.", "|John|Q.|Smith| sure"},
           {"Smith, Jr.", "|Smith|||Jr."},
           {"John Smith, Jr. QC", "|John||Smith|Jr. QC sure"},
           {"Prof Dr. J.R.R. Tolkien", "Prof Dr.|J.|R. R.|Tolkien| sure"},
           {"Mr Smith", "Mr|||Smith| sure"},
           {"Mr", "|Mr|||"},
           {"van Gogh", "|||van Gogh|"},
           {"Vincent van der Berg", "|Vincent||van der Berg| sure"},
           {"Vincent Van Gogh", "|Vincent|Van|Gogh| sure"},
           {"SMITH John", "|SMITH||John|"},
           {"JOHN SMITH", "|JOHN||SMITH| sure"},
           {"John Smith3", "|John||Smith3|"},
           {" , ", "||||"},
       }) {
    // A comma turns the order round in "Smith, John Q.", but not before a suffix, as in "Smith,
    // Jr.". A small "van" belongs to the last name, while a capital "Van" after a first name is
    // read as a middle name.
    const PersonName name = parse(written);
    const std::array found{name.title, name.first, name.middle, name.last, name.suffix};
    const auto or_empty = [](const auto& part) { return part.value_or(""); };
    // Missing parts become empty strings, so there are four bars in each result and " , " gives
    // "||||".
    EXPECT_EQ(text::join(found | std::views::transform(or_empty), "|") + (name.sure ? " sure" : ""), parts);
  }
}

TEST(Names, EachFormIsRecognisedAsItIsRendered) {
  const std::string value = "John Quincy van Gogh";
  const PersonName name = parse(value);
  std::vector<std::string> texts;
  for (const auto& [form, text] : variants(name, value)) {
    texts.push_back(text);
    // Of a last name with a particle, the last word is what gets recognised on its own.
    if (form != NameForm::Last) {
      EXPECT_EQ(form_of(name, text, value), form) << text;
    }
  }
  // The order is checked as well as the texts. The full name itself is not among its variants.
  EXPECT_THAT(texts, ElementsAre("John Q. van Gogh", "John van Gogh", "John", "van Gogh", "Gogh", "John G.",
                                 "J. van Gogh", "J.Q. van Gogh", "van Gogh, John", "van Gogh, John Q.",
                                 "van Gogh, J."));
  EXPECT_EQ(form_of(name, "Johnny", value), NameForm::First);
  EXPECT_EQ(form_of(name, "JOHN QUINCY VAN GOGH", value), NameForm::Full);
  // Apart from case this is the whole value, so it is the full form. Without the blank, "J.R.
  // Tolkien" on the next line no longer equals the value and is read as initials and last name.
  EXPECT_EQ(form_of(parse("J. R. Tolkien"), "j. r. tolkien", "J. R. Tolkien"), NameForm::Full);
  EXPECT_EQ(form_of(parse("J. R. Tolkien"), "J.R. Tolkien", "J. R. Tolkien"), NameForm::InitialsLast);
  // A last name that is only an initial leaves nothing to render.
  EXPECT_THAT(variants(parse("John S."), "John S."), IsEmpty());
}

TEST(Names, AreConsistentOrClashOrNeither) {
  // Neither means that both functions return false: "John Smith" and "John Smith Jr." may or may
  // not be one person, whereas Sr and Jr exclude each other.
  enum { Consistent, Neither, Clash };
  for (auto [a, b, relation] : {
           std::tuple{"John Smith", "J. Smith", Consistent},
           {"John Quincy Smith", "John Q. Smith", Consistent},
           {"John S.", "Johnny Smith", Consistent},
           {"Tina", "Christina Berg", Consistent},
           {"John", "Mr John Smith", Consistent},
           {"Smith", "John Smith", Consistent},
           {"Mr Gogh", "Vincent van Gogh", Consistent},
           {"John", "Johnny", Neither},
           {"John Smith", "John Smith Jr.", Neither},
           {"John Smith Sr", "John Smith Jr.", Clash},
           {"Mrs Smith", "Sir John Smith", Clash},
           {"John A. Smith", "John Quincy Smith", Clash},
           {"John T.", "John Smith", Clash},
           {"Jane Smith", "John Smith", Clash},
           {"Lena Zimmermann", "Elena Zimmermann", Clash},
           {"John Quincy Smith", "Johnny Q. Smith", Clash},
       }) {
    // Each pair is tried both ways round, since neither function may depend on the order of its
    // arguments.
    for (auto [x, y] : {std::pair{a, b}, {b, a}}) {
      EXPECT_EQ(consistent(parse(x), parse(y)), relation == Consistent) << x << " / " << y;
      EXPECT_EQ(clash(parse(x), parse(y)), relation == Clash) << x << " / " << y;
    }
  }
}

}
}
