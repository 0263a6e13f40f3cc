/*
 * Turns text into vocabulary ids by the best-scoring cut of each word. Both constructors end in
 * index, which builds the piece map, the longest piece's length and the unknown score that cut
 * relies on. From then on tokenize gathers normalised characters into words and hands each to cut,
 * which appends to one list of ids.
 */
#include "model/unigram.h"

#include <limits>
#include <optional>

#include "base/files.h"
#include "base/json.h"
#include "base/text.h"
#include "base/utf8.h"
#include "model/normalise.h"

namespace quelmor::model {
namespace {

constexpr size_t kMostTokenizerBytes = 64 << 20;
// As the model's own tokenizer scores an unknown character: below the least likely piece by this much.
constexpr double kUnknownPenalty = 10;
constexpr std::string_view kWordMark = "\u2581";

}

BOOST_DESCRIBE_STRUCT(ScoredPiece, (), (piece, score))

namespace {

struct UnigramModel {
  std::string type;
  std::vector<Unigram::Scored> vocab;
};
BOOST_DESCRIBE_STRUCT(UnigramModel, (), (type, vocab))

struct TokenizerFile {
  UnigramModel model;
};
BOOST_DESCRIBE_STRUCT(TokenizerFile, (), (model))

AppError refused(const std::filesystem::path& file, std::string_view why) {
  return {"model.refused", text::concat("The tokenizer file ", file.string(), " ", why)};
}

std::vector<Unigram::Scored> read_vocabulary(const std::filesystem::path& file) {
  TokenizerFile read;
  try {
    read = json::read<TokenizerFile>(chars_of(files::read(file, kMostTokenizerBytes)));
  } catch (const json::Error&) {
    throw refused(file, "cannot be read as a tokenizer.");
  } catch (const AppError&) {
    throw refused(file, "is missing, too large or cannot be read.");
  }
  if (read.model.type != "Unigram") throw refused(file, "describes no Unigram tokenizer.");
  // A member is not moved out by a plain return; without the move the whole vocabulary would be
  // copied.
  return std::move(read.model.vocab);
}

}

Unigram::Unigram(const std::filesystem::path& folder) {
  index(read_vocabulary(folder / "tokenizer.json"), folder / "tokenizer.json");
}

Unigram::Unigram(std::vector<Scored> vocabulary) {
  index(std::move(vocabulary), "tokenizer.json");
}

void Unigram::index(std::vector<Scored> vocabulary, const std::filesystem::path& file) {
  size_ = vocabulary.size();
  double least = 0;
  for (size_t i = 0; i < vocabulary.size(); ++i) {
    auto& [piece, score] = vocabulary[i];
    least = std::min(least, score);
    // Measured before the piece is moved into the map.
    longest_ = std::max(longest_, piece.size());
    // The id is the position in the list. Of equal pieces the first keeps its id, while size_
    // counts them all.
    pieces_.try_emplace(std::move(piece), Entry{static_cast<int32_t>(i), score});
  }
  // With a lowest score of -12.5 an unknown character costs -22.5. Since least starts at 0, scores
  // that are all positive give -10.
  unknown_score_ = least - kUnknownPenalty;
  const auto id_of = [&](const std::string& special) {
    const auto found = pieces_.find(special);
    if (found == pieces_.end()) throw refused(file, text::concat("lacks the piece ", special, "."));
    return found->second.id;
  };
  // Looked up before the erasure below, after which text that spells "<s>" can no longer match the
  // special piece.
  unknown_ = id_of("<unk>");
  first_ = id_of("<s>");
  last_ = id_of("</s>");
  // Never a piece of a word.
  for (const char* special : {"<unk>", "<s>", "</s>", "<pad>", "<mask>"}) pieces_.erase(special);
}

std::vector<int32_t> Unigram::tokenize(std::string_view text) const {
  std::vector<int32_t> ids;
  std::string word;
  const auto end_word = [&] {
    // Several spaces in a row, or one at either end, make no word.
    if (word.empty()) return;
    cut(text::concat(kWordMark, word), ids);
    word.clear();
  };
  for (const NormalChar& c :
       normalise(text, {.lower_case = false, .strip_accents = false, .split_cjk = false})) {
    if (c.value == ' ') {
      end_word();
    } else {
      text::append(word, c.value);
    }
  }
  end_word();
  return ids;
}

// The best cut of the word by Viterbi: for each character boundary, the highest total score of pieces that
// reach it, and the piece that does.
void Unigram::cut(std::string_view word, std::vector<int32_t>& ids) const {
  struct Best {
    double score = -std::numeric_limits<double>::infinity();
    size_t from = 0;
    int32_t id = 0;
  };
  // One entry for each byte offset and one for the end; offsets inside a character are never
  // visited. With "▁" at -1, "a" at -2, "b" at -1 and "ab" at -2.5, the word "▁ab" reaches offset
  // 5 with -3.5 through "ab", and the -4 through "a" and "b" does not replace it.
  std::vector<Best> best(word.size() + 1);
  best[0].score = 0;
  for (size_t start = 0; start < word.size(); start = text::char_at(word, start).end) {
    if (best[start].score == -std::numeric_limits<double>::infinity()) continue;
    const size_t one_char = text::char_at(word, start).end;
    bool single_found = false;
    for (size_t end = one_char; end <= word.size() && end - start <= longest_;) {
      if (const auto found = pieces_.find(word.substr(start, end - start)); found != pieces_.end()) {
        single_found |= end == one_char;
        const double score = best[start].score + found->second.score;
        if (score > best[end].score) best[end] = Best{score, start, found->second.id};
      }
      if (end == word.size()) break;
      end = text::char_at(word, end).end;
    }
    // The unknown piece stands in only where the single character is no piece, so the next
    // boundary can be reached from here whatever the vocabulary.
    if (!single_found) {
      const double score = best[start].score + unknown_score_;
      if (score > best[one_char].score) best[one_char] = Best{score, start, unknown_};
    }
  }
  std::vector<int32_t> reversed;
  for (size_t at = word.size(); at > 0; at = best[at].from) {
    // The walk runs from the end, so the last id pushed is the one that follows in the word. The
    // list is this word's own: unknowns of two words are not joined.
    if (best[at].id == unknown_ && !reversed.empty() && reversed.back() == unknown_) continue;
    reversed.push_back(best[at].id);
  }
  ids.insert(ids.end(), reversed.rbegin(), reversed.rend());
}

}
