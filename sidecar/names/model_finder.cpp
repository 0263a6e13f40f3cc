#include "names/model_finder.h"

#include <algorithm>

#include "base/error.h"
#include "base/text.h"
#include "base/utf8.h"

namespace quelmor::sidecar {
namespace {

// The tokens of a window, [CLS] and [SEP] included, and how many of them at each end are read again by the
// next window or were by the last.
constexpr size_t kWindowTokens = 256;
constexpr size_t kOverlapTokens = 32;
// More than the model reads in its time on four threads; the rest of a longer text is not even cut into
// pieces, which would take memory for nothing.
constexpr size_t kMostBytesRead = 256 << 10;
// The windows that go through the model together: their rows are stacked through its dense layers, whose
// products gain from more rows, and the steps between the products keep the threads busy.
// Four took 6 to 10% less time than one, and eight no less than four.
constexpr size_t kWindowsAtOnce = 4;

std::optional<EntityType> type_of(std::string_view label) {
  if (label.size() < 3 || label[1] != '-') return std::nullopt;
  const std::string_view kind = label.substr(2);
  if (kind == "PER") return EntityType::Person;
  if (kind == "ORG") return EntityType::Org;
  if (kind == "LOC") return EntityType::Location;
  return std::nullopt;  // MISC, and whatever else a model knows
}

struct Word {
  size_t start = 0, end = 0;
  bool in_capitals = false;
  bool initial = false;  // one capital and a full stop: "C." of "ROMÃO C. OLIVEIRA"
};

}

std::string as_model_reads(std::string_view text) {
  std::vector<Word> words;
  for (size_t at = 0; at < text.size();) {
    const text::Char c = text::char_at(text, at);
    if (!text::is_letter(c.value)) {
      at = c.end;
      continue;
    }
    Word word{at, at, true};
    size_t letters = 0;
    for (; word.end < text.size(); ++letters) {
      const text::Char next = text::char_at(text, word.end);
      if (!text::is_letter(next.value)) break;
      word.in_capitals = word.in_capitals && text::is_upper(next.value);
      word.end = next.end;
    }
    word.initial = word.in_capitals && letters == 1 && word.end < text.size() && text[word.end] == '.';
    word.in_capitals = word.in_capitals && letters >= 2;
    words.push_back(word);
    at = word.end;
  }
  const auto on_one_line = [&](const Word& a, const Word& b) {
    return text.substr(a.end, b.start - a.end).find('\n') == std::string_view::npos;
  };
  const auto in_capitals = [](const Word& word) { return word.in_capitals || word.initial; };
  std::string seen(text);
  for (size_t i = 0; i < words.size(); ++i) {
    const bool among_capitals =
        (i > 0 && in_capitals(words[i - 1]) && on_one_line(words[i - 1], words[i])) ||
        (i + 1 < words.size() && in_capitals(words[i + 1]) && on_one_line(words[i], words[i + 1]));
    if (!words[i].in_capitals || !among_capitals) continue;
    for (size_t at = text::char_at(text, words[i].start).end; at < words[i].end;) {
      const text::Char c = text::char_at(text, at);
      const std::string small = text::lower(text.substr(c.start, c.end - c.start));
      if (small.size() == c.end - c.start) seen.replace(c.start, small.size(), small);
      at = c.end;
    }
  }
  return seen;
}

ModelFinder::ModelFinder(const std::filesystem::path& folder, model::WorkQueue& queue,
                         model::Precision precision)
    : classifier_(folder, precision), tokenizer_(folder), queue_(queue) {
  if (tokenizer_.size() > classifier_.encoder().config().vocabulary) {
    throw AppError("model.refused", text::concat("The tokenizer file ", (folder / "vocab.txt").string(),
                                                 " holds more pieces than the model knows."));
  }
  for (const std::string& label : classifier_.labels()) {
    types_.push_back(type_of(label));
    begins_.push_back(label.starts_with("B-"));
  }
}

std::vector<ModelFinder::WordLabel> ModelFinder::label_words(std::string_view text, size_t& read_to) const {
  // Cut where a word ends, so that the last word read is whole.
  size_t cut = text::floor_boundary(text, std::min(text.size(), kMostBytesRead));
  while (cut < text.size() && cut > 0 && !text::is_space(text::char_before(text, cut).value)) {
    cut = text::char_before(text, cut).start;
  }
  if (cut == 0) cut = text::floor_boundary(text, std::min(text.size(), kMostBytesRead));
  const std::vector<model::Piece> pieces = tokenizer_.tokenize(as_model_reads(text.substr(0, cut)));
  const size_t labels = types_.size();
  const size_t window = std::min(kWindowTokens, classifier_.encoder().config().max_positions) - 2;
  const size_t margin = std::min(kOverlapTokens, window / 4);
  const size_t step = window - 2 * margin;

  struct Window {
    size_t begin, end;  // pieces
  };
  std::vector<Window> windows;
  for (size_t begin = 0; begin < pieces.size(); begin += step) {
    windows.push_back({begin, std::min(begin + window, pieces.size())});
    if (windows.back().end == pieces.size()) break;
  }

  std::vector<float> p(pieces.size() * labels);
  size_t labelled = 0;  // the pieces before this one have their labels
  size_t next = 0;      // the first window not read yet
  const auto deadline = std::chrono::steady_clock::now() + kModelSeconds;
  std::chrono::steady_clock::duration reading{};  // that the windows before `next` took
  // Each token from the window where it stands furthest from an edge: of the pieces of a window, those kept.
  const auto kept = [&](const Window& w) {
    return Window{w.begin == 0 ? w.begin : w.begin + margin, w.end == pieces.size() ? w.end : w.end - margin};
  };
  const auto read_windows = [&](size_t first, size_t count) {
    std::vector<std::vector<int32_t>> ids(count);
    std::vector<std::span<const int32_t>> sequences;
    std::vector<model::Encoder::Rows> wanted;
    for (size_t w = 0; w < count; ++w) {
      const Window& at = windows[first + w];
      ids[w].reserve(at.end - at.begin + 2);
      ids[w].push_back(tokenizer_.first());
      for (size_t i = at.begin; i < at.end; ++i) ids[w].push_back(pieces[i].id);
      ids[w].push_back(tokenizer_.last());
      sequences.emplace_back(ids[w]);
      const Window own = kept(at);
      wanted.push_back({own.begin - at.begin + 1, own.end - at.begin + 1});  // after [CLS]
    }
    std::vector<model::Matrix> logits = classifier_.logits(sequences, wanted);
    for (size_t w = 0; w < count; ++w) {
      const Window own = kept(windows[first + w]);
      model::softmax_rows(logits[w].values.data(), logits[w].rows, logits[w].cols);
      for (size_t i = own.begin; i < own.end; ++i) {
        std::copy_n(logits[w].row(i - own.begin), labels, p.begin() + static_cast<ptrdiff_t>(i * labels));
      }
      labelled = own.end;
    }
  };
  // A step for each window, which reads it with the few after it; the steps of the windows that an earlier
  // step read have nothing left to do. Once the time is up, no window is begun.
  std::vector<std::function<void()>> steps;
  for (size_t w = 0; w < windows.size(); ++w) {
    steps.emplace_back([&, w] {
      const auto now = std::chrono::steady_clock::now();
      if (w != next || now > deadline) return;
      // One alone while another request waits for the model, which then waits for no more than that.
      size_t count = std::min(queue_.others_waiting() ? size_t{1} : kWindowsAtOnce, windows.size() - w);
      // No more than fit in the time left at the pace so far, but always one.
      const auto each = next > 0 ? reading / static_cast<int64_t>(next) : reading;
      if (each.count() > 0)
        count = std::clamp<size_t>(static_cast<size_t>((deadline - now) / each), 1, count);
      read_windows(w, count);
      next = w + count;
      reading += std::chrono::steady_clock::now() - now;
    });
  }
  queue_.run(std::move(steps));

  std::vector<WordLabel> words;
  read_to = cut;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const auto first = p.begin() + static_cast<ptrdiff_t>(i * labels);
    const bool starts_word = i == 0 || pieces[i].word != pieces[i - 1].word;
    if (starts_word && i >= labelled) {
      read_to = pieces[i].start;
      break;
    }
    if (starts_word) {
      words.push_back({pieces[i].start, pieces[i].end, std::vector<float>(first, first + labels)});
    } else {
      words.back().end = pieces[i].end;
    }
  }
  return words;
}

ModelReading ModelFinder::read(std::string_view text) const {
  ModelReading reading;
  const std::vector<WordLabel> words = label_words(text, reading.read_to);
  std::vector<Guess>& guesses = reading.guesses;
  std::optional<EntityType> open;  // the type of the name being read
  float sum = 0;
  size_t count = 0;
  const auto close = [&] {
    if (open && sum / static_cast<float>(count) >= kPossible)
      guesses.back().score = sum / static_cast<float>(count);
    else if (open)
      guesses.pop_back();
    open.reset();
  };
  size_t last_end = 0;
  for (const WordLabel& word : words) {
    // A name ends with its line: the model reads a heading and the line under it as one sentence.
    if (text.substr(last_end, word.start - last_end).find('\n') != std::string_view::npos) close();
    last_end = word.end;
    const size_t best = static_cast<size_t>(std::ranges::max_element(word.p) - word.p.begin());
    const std::optional<EntityType> type = types_[best];
    if (!type) {
      close();
      continue;
    }
    float of_type = 0;
    for (size_t j = 0; j < types_.size(); ++j) of_type += types_[j] == type ? word.p[j] : 0.0F;
    if (open == type && !begins_[best]) {
      guesses.back().end = word.end;
    } else {
      close();
      open = type;
      guesses.push_back({word.start, word.end, *type, 0});
      sum = 0;
      count = 0;
    }
    sum += of_type;
    ++count;
  }
  close();
  return reading;
}

}
