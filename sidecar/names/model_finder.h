// Names found by a named-entity model: a BERT-family encoder with a label for each token (B-PER, I-ORG and
// the like). A long text is read in windows that overlap, a few at a time and in their order, none begun once
// the model's time is up; each token is labelled from the window in which it stands furthest from an edge;
// each word takes the label of its first piece, and runs of words of one type within a line become guesses of
// people, organisations and places (other types are dropped). A guess's score is the model's mean
// probability of that type over its words.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>

#include "model/token_classifier.h"
#include "model/wordpiece.h"
#include "model/work_queue.h"
#include "server/engines.h"

namespace quelmor::sidecar {

// The application gives up on a detection after 30 seconds.
inline constexpr std::chrono::seconds kModelSeconds{20};

struct ModelReading {
  std::vector<Guess> guesses;
  size_t read_to;  // bytes: the model read the text up to here
};

// The text as the model is given it: a heading or a form in capitals ("GABINETE DA DESEMBARGADORA MARIA
// IVATÔNIA"), which a model taught on text in small letters reads badly, with a capital only at the head of
// each word ("Gabinete Da Desembargadora Maria Ivatônia"), also where an initial stands between two words
// ("Desembargador Romão C. Oliveira"). A word in capitals alone among small letters ("BGH", "NATO", "BGH V
// ZR") stays as it is, and so does a letter whose small form is of another length: every byte
// offset into the one is an offset into the other.
std::string as_model_reads(std::string_view text);

// What the joined engine needs of a model.
class ModelReader {
 public:
  virtual ~ModelReader() = default;
  virtual ModelReading read(std::string_view text) const = 0;
};

class ModelFinder final : public NameFinder, public ModelReader {
 public:
  // Reads the model in the folder: config.json, model.safetensors, vocab.txt and tokenizer_config.json.
  // Throws "model.refused", with a sentence naming the file, when one is missing, truncated or of another
  // shape. The model's work runs on the queue, which must outlive the finder.
  ModelFinder(const std::filesystem::path& folder, model::WorkQueue& queue,
              model::Precision precision = model::Precision::Float32);

  std::string name() const override { return "model"; }
  std::vector<Guess> find(std::string_view text) const override { return read(text).guesses; }
  ModelReading read(std::string_view text) const override;

 private:
  struct WordLabel {
    size_t start, end;     // bytes of the word as written
    std::vector<float> p;  // the probability of each label, from the word's first piece
  };
  // Of the words that the model read in time; the first that it did not read begins at `read_to`.
  std::vector<WordLabel> label_words(std::string_view text, size_t& read_to) const;

  model::TokenClassifier classifier_;
  model::WordPiece tokenizer_;
  model::WorkQueue& queue_;
  std::vector<std::optional<EntityType>> types_;  // of each label
  std::vector<bool> begins_;                      // whether a label opens a name ("B-")
};

}
