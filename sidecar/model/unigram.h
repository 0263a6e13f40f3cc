// The Unigram tokenizer of SentencePiece models, as their tokenizer.json describes it, written here: the text
// is normalised (normalise.h, without lower case, accents kept), cut at white space into words, each word
// given the mark "▁" before it, and cut into the pieces of the vocabulary whose scores, log probabilities,
// add up highest. A character that no piece holds is the unknown piece; unknown characters that follow one
// another are one.
#pragma once

#include <boost/unordered/unordered_flat_map.hpp>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quelmor::model {

struct ScoredPiece {
  std::string piece;
  double score;  // its log probability
};

class Unigram {
 public:
  using Scored = ScoredPiece;

  // Reads tokenizer.json of the folder. Throws "model.refused", naming the file, when it cannot be read, its
  // model is not a Unigram one, or its vocabulary lacks "<unk>", "<s>" or "</s>".
  explicit Unigram(const std::filesystem::path& folder);

  // A vocabulary given whole; for tests.
  explicit Unigram(std::vector<Scored> vocabulary);

  // The pieces' ids, without "<s>" and "</s>".
  std::vector<int32_t> tokenize(std::string_view text) const;

  size_t size() const { return size_; }
  int32_t unknown() const { return unknown_; }
  int32_t first() const { return first_; }  // <s>
  int32_t last() const { return last_; }    // </s>

 private:
  void index(std::vector<Scored> vocabulary, const std::filesystem::path& file);
  void cut(std::string_view word, std::vector<int32_t>& ids) const;

  struct Entry {
    int32_t id;
    double score;
  };
  // So that a piece is looked up by a view of the word.
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view piece) const { return boost::hash<std::string_view>()(piece); }
  };
  boost::unordered_flat_map<std::string, Entry, Hash, std::equal_to<>> pieces_;
  size_t size_ = 0;
  size_t longest_ = 0;  // in bytes
  double unknown_score_ = 0;
  int32_t unknown_ = 0, first_ = 0, last_ = 0;
};

}
