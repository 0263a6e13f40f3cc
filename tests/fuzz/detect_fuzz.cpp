// The detection service's /detect, with its finders of names and of values, over texts that mix scripts,
// digits and punctuation.
//
// Input: a byte for the sensitivity, a byte whose bits choose the categories (none: all of them), then the
// text. Its ASCII bytes stand for themselves; each other byte stands for one piece of the table below:
// letters of other scripts, marks, spaces and punctuation beyond ASCII, and words that the finders look
// for. So every input is a valid text, and a short one mixes many scripts.
// Promises: no text is refused, and every span lies on character boundaries inside the text, quotes it,
// and is of a category and at a score that were asked for.
#include "base/error.h"
#include "base/text.h"
#include "base/utf8.h"
#include "fuzz/support/fuzz.h"
#include "names/rule_finder.h"
#include "server/routes.h"
#include "values/value_finder.h"

namespace quelmor::fuzz {
namespace {

using enum EntityType;

constexpr std::array<std::string_view, 128> kPieces{
    // Latin letters with marks
    "é", "ü", "ö", "ä", "ß", "ł", "ą", "ż", "ç", "ã", "ñ", "ø", "å", "ő", "ř", "ș", "Ł", "Ó", "Ż", "É", "Ü",
    "Ö", "Ø", "Č",
    // Cyrillic
    "а", "в", "е", "и", "л", "н", "о", "п", "р", "с", "т", "у", "я", "ё", "і", "ї", "А", "М", "П", "У", "О",
    "Ё",
    // Greek, some of them like Latin letters
    "α", "ε", "ο", "τ", "λ", "ς", "Α", "Ο", "Τ", "Ω", "ΐ",
    // Chinese and Japanese, and their punctuation and digits
    "年", "月", "日", "公", "司", "为", "元", "株", "。", "，", "、", "（", "）", "１", "２", "０",
    // Arabic, Hebrew and Devanagari, with their digits
    "ا", "ل", "م", "ر", "١", "٣", "א", "ש", "क", "०",
    // marks alone, and spaces and joiners of every width
    "\u0301", "\u0308", "\u0327", "\u00A0", "\u202F", "\u2009", "\u3000", "\u200B", "\u200D", "\u00AD",
    "\uFEFF", "\u2028",
    // punctuation and signs
    "’", "‘", "“", "”", "«", "»", "–", "—", "…", "€", "£", "№", "§", "°", "·", "😀",
    // words that the finders look for
    "Tel. ", "телефон ", "ул. ", "τηλ. ", " GmbH", " Sp. z o.o.", "Mr ", "Zoë ", "Müller", "straße ", "+49 ",
    "IBAN ", "phone ", "Ms ", "Koch", " Ltd"};

constexpr std::array kCategories{Person, Org, Location, Address, Phone, Card, Iban, Id};

std::string text_from(std::string_view bytes) {
  std::string text;
  for (const char byte : bytes) {
    const auto code = static_cast<unsigned char>(byte);
    if (code < 0x80) {
      text += byte;
    } else {
      text += kPieces[code - 0x80];
    }
  }
  return text;
}

// A text written with the pieces of the table, back into an input; a character that the table lacks is
// left out.
std::string input_of(std::string_view text) {
  std::string input;
  for (size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      input += text[at++];
      continue;
    }
    const size_t end = text::char_at(text, at).end;
    const auto piece = std::ranges::find(kPieces, text.substr(at, end - at));
    if (piece != kPieces.end()) input += char(0x80 + (piece - kPieces.begin()));
    at = end;
  }
  return input;
}

const sidecar::Service& detection_service() {
  static const sidecar::RuleFinder names;
  static const sidecar::ValueRuleFinder values(names.lexicon());
  static const sidecar::Service service{
      .token = "t", .finder = names, .extract = {}, .embedder = nullptr, .values = &values};
  return service;
}

float least_score(Sensitivity sensitivity) {
  return sensitivity == Sensitivity::Low    ? sidecar::kSure
         : sensitivity == Sensitivity::High ? sidecar::kPossible
                                            : sidecar::kLikely;
}

}

Seeds seeds() {
  const auto input = [](uint8_t sensitivity, uint8_t categories, std::string_view text) {
    return text::concat(char(sensitivity), char(categories), input_of(text));
  };
  return {
      {"dates", input(2, 0, "12.04.2006 Управление и 17.02.2025 Москва")},
      {"court", input(1, 0, "München, den 17.02.2025\n\nvon Bülow ./. Koch GmbH")},
      {"polish", input(2, 0x10, "NIP 526-104-82-96\n\nŁódź, dnia 10 marca, tel. 22 123 45 67")},
      {"people", input(1, 0x11, "Please ask Zoë Achterberg to phone 22 123 45 67 and Zoë will confirm.")},
      {"chinese", input(2, 0, "2023年12月31日，公司营业收入为1234567元。（１２０）")},
      {"address",
       input(0, 0x08,
             "Mr Koch, Müllerstraße 12, 10115 Berlin; ул. Ленина, 5; IBAN DE89 3704 0044 0532 0130 00")},
      {"greek", input(2, 0, "Ο Τάσος, τηλ. 2660 172250 — Αθήνα")},
  };
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quelmor;
  using namespace quelmor::fuzz;
  Choices choices(text_of(data, size));
  sidecar::DetectRequest request;
  request.sensitivity = static_cast<Sensitivity>(choices.byte() % 3);
  const uint8_t chosen = choices.byte();
  for (size_t bit = 0; bit < kCategories.size(); ++bit) {
    if (chosen == 0 || (chosen >> bit & 1)) request.categories.push_back(kCategories[bit]);
  }
  request.text = text_from(choices.rest());

  sidecar::DetectResponse response;
  try {
    response = sidecar::detect(detection_service(), request);
  } catch (const AppError& refusal) {
    trace(refusal.text());
    expect(false, "no text is refused for what it says");
  }
  const std::string_view text = request.text;
  for (const auto& span : response.spans) {
    trace(text::concat(span.type, ' ', span.text));
    expect(span.start < span.end && span.end <= text.size(), "a span lies inside the text and is not empty");
    expect(text::is_boundary(text, span.start) && text::is_boundary(text, span.end),
           "a span begins and ends between characters");
    expect(span.text == text.substr(span.start, span.end - span.start), "a span quotes the text it covers");
    const auto type = from_word<EntityType>(span.type);
    expect(type && std::ranges::find(request.categories, *type) != request.categories.end(),
           "a span is of a category that was asked for");
    expect(span.score >= least_score(request.sensitivity), "a span is as sure as the sensitivity asks");
  }
  return 0;
}
