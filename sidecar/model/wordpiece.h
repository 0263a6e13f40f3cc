// The WordPiece tokenizer of BERT-family models, written here: the text is normalised (normalise.h), cut at
// white space and punctuation into words, and each word into the longest pieces that the vocabulary holds,
// the later ones marked "##". A word that cannot be cut so, or of more than 100 characters, is one [UNK].
// Every piece carries the bytes of the text as written that it covers.
#pragma once

#include <boost/unordered/unordered_flat_map.hpp>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "model/normalise.h"

namespace quelmor::model {

struct Piece {
  int32_t id;
  size_t start;  // UTF-8 bytes of the text as written
  size_t end;
  size_t word;  // the index of the word that the piece is part of, from 0
};

class WordPiece {
 public:
  // Reads vocab.txt, one piece a line, and tokenizer_config.json of the folder (lower case and accents;
  // a missing setting takes the default of the model's own tokenizer). Throws "model.refused", naming
  // the file, when either cannot be read or the vocabulary lacks [UNK], [CLS] or [SEP].
  explicit WordPiece(const std::filesystem::path& folder);

  // A vocabulary and settings given whole; for tests.
  WordPiece(std::vector<std::string> vocabulary, const Normalisation& how);

  std::vector<Piece> tokenize(std::string_view text) const;

  const std::string& piece(int32_t id) const { return vocabulary_.at(static_cast<size_t>(id)); }
  size_t size() const { return vocabulary_.size(); }
  int32_t unknown() const { return unknown_; }
  int32_t first() const { return first_; }  // [CLS]
  int32_t last() const { return last_; }    // [SEP]

 private:
  void index(const std::filesystem::path& file);
  void cut(const std::vector<NormalChar>& chars, size_t begin, size_t end, size_t word,
           std::vector<Piece>& pieces) const;

  std::vector<std::string> vocabulary_;
  boost::unordered_flat_map<std::string, int32_t> ids_;
  Normalisation how_;
  int32_t unknown_ = 0, first_ = 0, last_ = 0;
};

}
