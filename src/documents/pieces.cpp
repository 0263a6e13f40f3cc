/*
 * Cuts the pages of a document into pieces of a size fit for storing. Each page is split into
 * paragraphs, overlong paragraphs are broken at sentences, then at words, then between characters,
 * and short neighbours are packed together again. Limits are in bytes, and no piece spans two
 * pages.
 */
#include "documents/pieces.h"

#include "base/text.h"
#include "documents/paragraphs.h"

namespace quelmor::documents {
namespace {

constexpr size_t kLongestUnit = 1600;
constexpr size_t kLongestPacked = 1000;

// Joins the texts that follow each other for as long as the result stays within the limit.
template <class Text>
std::vector<std::string> pack(const std::vector<Text>& texts, std::string_view separator, size_t limit) {
  std::vector<std::string> packed;
  for (const Text& text : texts) {
    // The separator counts too: with a limit of 1000 and a separator of 2, texts of 600 and 398
    // bytes join, but 600 and 399 do not. A text that is over the limit by itself is kept whole.
    if (!packed.empty() && packed.back().size() + separator.size() + text.size() <= limit) {
      packed.back().append(separator).append(text);
    } else {
      packed.emplace_back(text);
    }
  }
  return packed;
}

std::vector<std::string_view> sentences_of(std::string_view paragraph) {
  std::vector<std::string_view> sentences;
  size_t start = 0;
  for (size_t blank = 1; blank < paragraph.size(); ++blank) {
    // The blank belongs to neither sentence; `within_limit` puts it back when it packs them.
    if (paragraph[blank] != ' ' || !text::contains(".!?", paragraph.substr(blank - 1, 1))) continue;
    sentences.push_back(paragraph.substr(start, blank - start));
    start = blank + 1;
  }
  sentences.push_back(paragraph.substr(start));
  return sentences;
}

// Between words where there is a blank to cut at, else between characters.
void append_slices(std::vector<std::string>& slices, std::string_view rest) {
  while (rest.size() > kLongestUnit) {
    const std::string_view head = rest.substr(0, text::floor_boundary(rest, kLongestUnit));
    // Without a blank rfind gives npos, and the whole head is taken.
    const std::string& slice = slices.emplace_back(head.substr(0, head.rfind(' ')));
    // Trimming drops the blank at the cut, so the next slice cannot begin with one and come out
    // empty, which would stall the loop.
    rest = text::trim_start(rest.substr(slice.size()));
  }
  slices.emplace_back(rest);
}

// A paragraph within the limit comes out of this as it went in.
std::vector<std::string> within_limit(const std::vector<std::string>& paragraphs) {
  std::vector<std::string> units;
  for (const std::string& paragraph : paragraphs) {
    // Sentences of 900, 600 and 500 bytes give runs of 1501 and 500, as all three would take 2002.
    for (const std::string& run : pack(sentences_of(paragraph), " ", kLongestUnit)) append_slices(units, run);
  }
  return units;
}

}

std::vector<Piece> chunk_with(std::span<const std::string> pages, Layout layout) {
  std::vector<Piece> pieces;
  for (uint32_t number = 1; const std::string& page : pages) {
    const auto paragraphs = layout.reflow ? reflow(page) : units(page);
    for (std::string& text : pack(within_limit(paragraphs), "\n\n", kLongestPacked)) {
      pieces.push_back({std::move(text), layout.paged ? std::optional(number) : std::nullopt});
    }
    // Counts pages without text too, so later pieces keep their true page number.
    ++number;
  }
  return pieces;
}

}
