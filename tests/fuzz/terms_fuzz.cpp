// Detection, tokenizing and restoring, against a small dictionary of real entries.
//
// Input: a byte of choices, then a text whose "{TYPE term}" marks stand for the detection service's
// guesses, "\n##\n", an answer to restore, "\n##\n", and bytes that make guesses with offsets of their own.
// Each input's changes to the dictionary are rolled back.
#include "base/regex.h"
#include "base/text.h"
#include "dict/assign.h"
#include "dict/detect.h"
#include "dict/restore.h"
#include "dict/tokenize/tokenize.h"
#include "fuzz/support/fuzz.h"
#include "lexicon/keys.h"
#include "support/test_vault.h"

namespace quelmor::fuzz {
namespace {

using namespace dict;
using enum EntityType;

// Cuts the input at its first two occurrences. The raw bytes after the second are taken whole, so
// they may hold it again.
constexpr std::string_view kPart = "\n##\n";

// Thrown as the last step of an input's transaction and caught just outside it, so that what one
// input adds cannot change the outcome of the next.
struct RolledBack {};

struct Known {
  EntityType type;
  std::string_view value;
};
constexpr Known kDictionary[] = {{Person, "Zoë Smith"},
                                 {Person, "John Q. Public"},
                                 {Person, "Smith"},
                                 {Org, "Acme Widgets Ltd"},
                                 {Org, "ACMW"},
                                 {Email, "zoe@example.com"},
                                 {Location, "Springfield"},
                                 {Custom, "Project Falcon"},
                                 {Phone, "+44 20 7946 0958"}};

// Never destroyed: at exit it would outlive the database library.
test::TestVault& dictionary() {
  static auto* vault = [] {
    auto* made = new test::TestVault;
    // These entries go in before the first input's transaction begins, so the rollback leaves them
    // for the inputs that follow.
    for (const auto& [type, value] : kDictionary)
      assign::assign_tracked(made->conn, made->workspace_id, type, value);
    return made;
  }();
  return *vault;
}

// The marks are taken out of the text and become guesses.
std::vector<Span> guesses_in(std::string& text) {
  static const Regex kMark(R"(\{([A-Z]+) ([^}]*)\})");
  std::string plain;
  std::vector<Span> guesses;
  size_t copied = 0;
  for (const auto& mark : kMark.find_all(text)) {
    plain += text.substr(copied, mark.start - copied);
    const std::string term(mark.group(2)->text);
    // A word that names no type counts as Misc, so a mark with an unknown word still makes a
    // guess.
    const auto type = from_word<EntityType>(mark.group(1)->text).value_or(Misc);
    // The offsets are bytes in the text without its marks, so the start is read before the term is
    // appended. "{PERSON Zoë Smith} met {PERSON John Public}" gives 0 to 10, as ë takes two bytes,
    // and then 15 to 26.
    guesses.push_back({term, plain.size(), plain.size() + term.size(), 0.9f, SpanSource::Guess, type});
    plain += term;
    copied = mark.end;
  }
  text = plain + text.substr(copied);
  return guesses;
}

// A service may give any offsets; the text it quotes is the text's where they fit.
void add_loose_guesses(std::string_view text, Choices raw, std::vector<Span>& guesses) {
  // A guess takes four bytes. When they run out halfway, the missing ones read as 0, so the last
  // guess is still made and the loop ends.
  while (!raw.empty()) {
    // The start may lie up to three past the text's end, and the end from four before the start to
    // 19 after it: bytes 5 and 9 give 5 to 10. With a start below 4 the end can wrap round to a
    // huge number, which is meant to reach detection as it is.
    const size_t start = raw.byte() % (text.size() + 4), end = start + raw.byte() % 24 - 4;
    const auto type = static_cast<EntityType>(raw.byte() % (size_t(Misc) + 1));
    // Both tests must hold before the cut: substr throws for a start past the text, and an end
    // before the start would make a huge length.
    const std::string quoted(start <= end && end <= text.size() ? text.substr(start, end - start) : "?");
    guesses.push_back({quoted, start, end, raw.byte() / 255.0f, SpanSource::Guess, type});
  }
}

// The three lowest bits switch the settings independently, so 3 sets both word lists. The five
// bits above them choose the step for restoring instead.
Policy policy_for(uint8_t choice) {
  Policy policy;
  if (choice & 1) policy.always_replace = {"Falcon", "blue sky"};
  if (choice & 2) policy.never_replace = {"Springfield", "Acme"};
  if (choice & 4) policy.detection_categories = {"person", "email", "address"};
  return policy;
}

// Feeds the answer in pieces of `step` bytes, which may cut through a placeholder or a character,
// and then adds what the buffer still held back. The step must be at least 1, or the loop would
// not advance.
std::string restored(const restore::TokenMap& values, std::string_view answer, size_t step) {
  restore::RestoreBuffer buffer(values);
  std::string shown;
  for (size_t at = 0; at < answer.size(); at += step) shown += buffer.push(answer.substr(at, step));
  return shown + buffer.take_pending();
}

// Apart means an end of the text or an ASCII neighbour that is no letter or digit. "(Zoë Smith)"
// stands alone and "Zoë Smiths" does not; beside a non-ASCII byte a value does not count as alone
// either, so the check makes no claim there.
bool stands_alone(std::string_view text, size_t start, size_t end) {
  const auto apart = [](char c) {
    return text::is_ascii(std::string_view(&c, 1)) && !text::is_ascii_alnum(c);
  };
  return (start == 0 || apart(text[start - 1])) && (end == text.size() || apart(text[end]));
}

bool has_alone(std::string_view text, std::string_view value) {
  for (size_t at = text.find(value); at != text.npos; at = text.find(value, at + 1)) {
    if (stands_alone(text, at, at + value.size())) return true;
  }
  return false;
}

// A known person or address that stands alone in the text never leaves it so.
void check_known_values_left(std::string_view text, std::string_view sent) {
  // Neither value is among the words that `policy_for` may set as never replaced, so the promise
  // holds under every policy it makes.
  for (const std::string_view value : {"Zoë Smith", "zoe@example.com"}) {
    if (has_alone(text, value)) expect(!has_alone(sent, value), "a known term is replaced");
  }
}

void check_replacements(std::string_view text, const tokenize::Tokenized& tokenized) {
  size_t end = 0;
  for (const Replacement& replacement : tokenized.replacements) {
    // Starting no earlier than the last end rules out overlaps but lets neighbours touch: after 0
    // to 10, a replacement at 10 passes and one at 9 fails. A failure aborts, so the rebuilding
    // below works with offsets that fit.
    expect(end <= replacement.start && replacement.start < replacement.end && replacement.end <= text.size(),
           "replacements are in text order, inside the text and not empty");
    end = replacement.end;
  }
  expect(tokenize::with_placeholders(text, tokenized.replacements) == tokenized.text,
         "the text sent is the text with its replacements");
}

}

// The choice byte goes with the text: 4 narrows the categories where an address is to be found,
// and 3 sets both word lists where "Falcon", "blue sky" and "Acme" occur. The answers mix plain
// placeholders with forms, doubled brackets and, in "defined", an unfinished "[ORG_" at the very
// end.
Seeds seeds() {
  const auto input = [](uint8_t choice, std::string_view text, std::string_view answer,
                        std::string raw = {}) {
    return text::concat(char(choice), text, kPart, answer, kPart, raw);
  };
  return {
      {"people", input(0, "{PERSON Zoë Smith} met {PERSON John Public} and Mr. Smith; J. Q. Public said so.",
                       "[PERSON_1] met [PERSON_2.last] ([PERSON_9]).")},
      {"defined", input(1,
                        "This agreement between {ORG Acme Widgets Limited} (the \"Supplier\") and "
                        "{ORG Blue Origin Inc.} (\"Buyer\"). The Supplier shall pay the Buyer.",
                        "Dr. [PERSON_1.first] and [ORG_1], [[ORG_2]] [ORG_")},
      {"patterns", input(2,
                         "Write to zoe@example.com or call +44 20 7946 0958, IBAN GB82 WEST 1234 5698 "
                         "7654 32, card 4111 1111 1111 1111, on 3 March 2024 at https://example.com/x.",
                         "[EMAIL_1] [PHONE_1] [IBAN_1] [CARD_1] [DATE_1] [URL_1]")},
      {"address",
       input(4, "{PERSON Ann Lee}, 221B Baker Street, London NW1 6XE, lives in {LOCATION Springfield}.",
             "[ADDRESS_1] [LOCATION_1]", "\x05\x09\x00\x80\x30\x10\x03\xff")},
      {"always", input(3, "Project Falcon under a blue sky for Acmeworks (ACMW), case no. AB-12345.",
                       "[CUSTOM_1] [ORG_1.short] [ID_1]")},
  };
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quelmor;
  using namespace quelmor::fuzz;
  Choices choices(text_of(data, size));
  const uint8_t choice = choices.byte();
  // Made canonical before the marks come out, so that the guesses' offsets count in the same text
  // that detection and tokenizing are given.
  std::string text = lexicon::canonical(choices.until(kPart));
  const std::string_view answer = choices.until(kPart);
  std::vector<Span> guesses = guesses_in(text);
  add_loose_guesses(text, Choices(choices.rest()), guesses);

  const Policy policy = policy_for(choice);
  test::TestVault& vault = dictionary();
  try {
    vault.conn.transaction([&] {
      auto spans = dict::detect_given(text, policy, guesses, {.defined = dict::filters::defined_terms(text)});
      dict::tokenize::names_to_replace(vault.conn, vault.workspace_id, text, spans, policy.never_replace);
      const auto tokenized =
          dict::tokenize::tokenize(vault.conn, vault.workspace_id, text, spans, policy.never_replace);
      trace(tokenized.text);
      check_replacements(text, tokenized);
      check_known_values_left(text, tokenized.text);

      // Read after tokenizing and inside the same transaction, so that the entries this input
      // added are in the map.
      const auto values = dict::restore::token_map(vault.conn, vault.workspace_id);
      // Pieces are 1 to 32 bytes long; a choice below 8 feeds single bytes, which cuts every
      // placeholder.
      const size_t step = 1 + choice / 8;
      for (const std::string_view restoring : {std::string_view(tokenized.text), answer}) {
        // A step one longer than the text pushes it whole, and stays above 0 when the text is
        // empty.
        expect(restored(values, restoring, step) == restored(values, restoring, restoring.size() + 1),
               "an answer is restored alike however it is cut");
      }
      // Leaves the transaction by an exception, so nothing is committed. Any other exception
      // passes the handler below and ends the run as a failure.
      throw RolledBack{};
    });
  } catch (const RolledBack&) {
  }
  return 0;
}
