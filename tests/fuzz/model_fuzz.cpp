// The model's readers of outside bytes: the WordPiece tokenizer over any text, and the safetensors reader
// over any file.
//
// Input: a byte of choices, then the text to cut (choice even) or the bytes of a weights file (odd).
// Promises beyond "no crash": pieces lie inside the text, in order, each on character boundaries; a file is
// refused with "model.refused" and a sentence naming it, or gives tensors of the shape it claims.
#include <unistd.h>

#include <fstream>

#include "base/error.h"
#include "base/files.h"
#include "base/text.h"
#include "base/utf8.h"
#include "fuzz/support/fuzz.h"
#include "model/weights.h"
#include "model/wordpiece.h"

namespace quelmor::fuzz {
namespace {

const fs::path kTiny = TINY_MODEL;

void cut(std::string_view text, bool lower_case) {
  static const model::WordPiece cased(kTiny);
  static const model::WordPiece lowered(
      [] {
        const std::string vocabulary(chars_of(files::read(kTiny / "vocab.txt")));
        std::vector<std::string> pieces;
        for (const auto line : text::lines(vocabulary)) pieces.emplace_back(line);
        return pieces;
      }(),
      {.lower_case = true, .strip_accents = true, .split_cjk = true});
  const model::WordPiece& tokenizer = lower_case ? lowered : cased;
  size_t last_start = 0;
  for (const model::Piece& piece : tokenizer.tokenize(text)) {
    expect(piece.start < piece.end && piece.end <= text.size(), "a piece covers bytes of the text");
    expect(piece.start >= last_start, "pieces come in order");
    expect(text::char_at(text, piece.start).start == piece.start &&
               (piece.end == text.size() || text::char_at(text, piece.end).start == piece.end),
           "a piece begins and ends on characters");
    expect(piece.id >= 0 && static_cast<size_t>(piece.id) < tokenizer.size(), "a piece is in the vocabulary");
    last_start = piece.start;
  }
}

void read_weights(std::string_view bytes) {
  static const fs::path file =
      fs::temp_directory_path() / text::concat("model-fuzz-", getpid(), ".safetensors");
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  try {
    const model::Weights weights(file);
    for (const std::string& name : weights.names()) {
      try {
        weights.get(name, {0});
      } catch (const AppError& refusal) {
        expect(refusal.code == "model.refused", "a tensor of another shape is refused");
      }
    }
  } catch (const AppError& refusal) {
    expect(refusal.code == "model.refused" && text::contains(refusal.message, file.string()),
           "a file is refused with a sentence naming it");
  }
}

}

Seeds seeds() {
  const auto weights = files::read(kTiny / "model.safetensors");
  return {
      {"text",
       text::concat(char(0),
                    "Ｍｉｃｈａｅｌ met Zoë in 東京 👨‍👩‍👧, Rene\u0301e ½ \x07 end.")},
      {"lowered", text::concat(char(2), "İstanbul ΣΊΣΥΦΟΣ Straße unbelievable")},
      {"weights", text::concat(char(1), chars_of(weights))},
  };
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quelmor::fuzz;
  Choices choices(text_of(data, size));
  const uint8_t choice = choices.byte();
  if (choice % 2 == 0) {
    cut(choices.rest(), choice % 4 == 2);
  } else {
    read_weights(choices.rest());
  }
  return 0;
}
