/*
 * Cuts text into vocabulary pieces, each with its id, its place in the text and the number of its
 * word. The constructors end in index, which maps pieces to ids and finds the three special ones.
 * tokenize normalises the text, splits it at spaces and punctuation and passes each range of
 * characters to cut, which appends its pieces to the shared list.
 */
#include "model/wordpiece.h"

#include <optional>

#include "base/files.h"
#include "base/json.h"
#include "base/text.h"
#include "base/utf8.h"

namespace quelmor::model {
namespace {

// Counted in normalised characters, not bytes. It bounds the search in cut, whose tries grow with
// the square of the length.
constexpr size_t kMostCharsInWord = 100;
constexpr size_t kMostVocabularyBytes = 16 << 20;

struct TokenizerConfig {
  std::optional<bool> do_lower_case;
  std::optional<bool> strip_accents;  // null: as do_lower_case
  std::optional<bool> tokenize_chinese_chars;
};
BOOST_DESCRIBE_STRUCT(TokenizerConfig, (), (do_lower_case, strip_accents, tokenize_chinese_chars))

AppError refused(const std::filesystem::path& file, std::string_view why) {
  return {"model.refused", text::concat("The tokenizer file ", file.string(), " ", why)};
}

Normalisation read_settings(const std::filesystem::path& file) {
  TokenizerConfig config;
  try {
    config = json::read<TokenizerConfig>(chars_of(files::read(file, 1 << 20)));
  } catch (const json::Error&) {
    throw refused(file, "cannot be read as a tokenizer's settings.");
  } catch (const AppError&) {
    throw refused(file, "is missing or cannot be read.");
  }
  // Accents follow the case setting unless set themselves: do_lower_case false alone keeps both
  // case and accents, while CJK is still split.
  const bool lower = config.do_lower_case.value_or(true);
  return {.lower_case = lower,
          .strip_accents = config.strip_accents.value_or(lower),
          .split_cjk = config.tokenize_chinese_chars.value_or(true)};
}

std::vector<std::string> read_vocabulary(const std::filesystem::path& file) {
  std::string content;
  try {
    content = std::string(chars_of(files::read(file, kMostVocabularyBytes)));
  } catch (const AppError&) {
    throw refused(file, "is missing, too large or cannot be read.");
  }
  std::vector<std::string> pieces;
  for (std::string_view line : text::split(content, "\n")) {
    // A carriage return left on the line would be part of the piece, and the piece would match no
    // word.
    if (line.ends_with('\r')) line.remove_suffix(1);
    pieces.emplace_back(line);
  }
  // Only the empty string after the last newline goes. An empty line further up stays, since a
  // piece's id is its line's position and dropping one would shift the ids after it.
  if (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
  return pieces;
}

}

WordPiece::WordPiece(const std::filesystem::path& folder)
    : vocabulary_(read_vocabulary(folder / "vocab.txt")),
      how_(read_settings(folder / "tokenizer_config.json")) {
  index(folder / "vocab.txt");
}

WordPiece::WordPiece(std::vector<std::string> vocabulary, const Normalisation& how)
    : vocabulary_(std::move(vocabulary)), how_(how) {
  index("vocab.txt");
}

void WordPiece::index(const std::filesystem::path& file) {
  // Of equal lines the first keeps its id.
  for (size_t i = 0; i < vocabulary_.size(); ++i) ids_.try_emplace(vocabulary_[i], static_cast<int32_t>(i));
  const auto id_of = [&](const std::string& special) {
    const auto found = ids_.find(special);
    if (found == ids_.end()) throw refused(file, text::concat("lacks the piece ", special, "."));
    return found->second;
  };
  unknown_ = id_of("[UNK]");
  first_ = id_of("[CLS]");
  last_ = id_of("[SEP]");
}

std::vector<Piece> WordPiece::tokenize(std::string_view text) const {
  const std::vector<NormalChar> chars = normalise(text, how_);
  std::vector<Piece> pieces;
  size_t word = 0, begin = 0;
  const auto end_word = [&](size_t end) {
    // Empty ranges take no word number. "ab, c" gives "ab" as word 0, "," as 1 and "c" as 2; the
    // space after the comma ends nothing.
    if (end > begin) cut(chars, begin, end, word++, pieces);
  };
  for (size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i].value;
    if (c == ' ') {
      end_word(i);
      begin = i + 1;
    } else if (is_punctuation(c)) {
      end_word(i);
      begin = i;
      end_word(i + 1);
      begin = i + 1;
    }
  }
  end_word(chars.size());
  return pieces;
}

// Longest first, from the left.
void WordPiece::cut(const std::vector<NormalChar>& chars, size_t begin, size_t end, size_t word,
                    std::vector<Piece>& pieces) const {
  const size_t first_piece = pieces.size();
  const auto unknown = [&] {
    // One part without a match makes the whole word unknown: its pieces so far are dropped, those
    // of earlier words kept.
    pieces.resize(first_piece);
    pieces.push_back({unknown_, chars[begin].start, chars[end - 1].end, word});
  };
  if (end - begin > kMostCharsInWord) return unknown();
  std::u32string written;
  for (size_t i = begin; i < end; ++i) written.push_back(chars[i].value);
  // With "un" and "##able" in the vocabulary, "unable" is shortened until "un" matches, then
  // "##able" takes the rest. A match is never taken back: with "ab", "a" and "##bc", the word
  // "abc" takes "ab", finds no "##c" and is unknown.
  for (size_t start = begin; start < end;) {
    size_t stop = end;
    std::optional<int32_t> found;
    for (; stop > start; --stop) {
      const std::string candidate =
          (start > begin ? "##" : "") +
          text::to_utf8(std::u32string_view(written).substr(start - begin, stop - start));
      if (const auto id = ids_.find(candidate); id != ids_.end()) {
        found = id->second;
        break;
      }
    }
    if (!found) return unknown();
    pieces.push_back({*found, chars[start].start, chars[stop - 1].end, word});
    // A match has at least one character, so start moves on each time.
    start = stop;
  }
}

}
