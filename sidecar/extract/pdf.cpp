// PDF files, through Poppler's core interface: its C++ wrapper tells neither a page's blocks nor
// its pictures.
#include <ErrorCodes.h>
#include <GfxState.h>
#include <GlobalParams.h>
#include <PDFDoc.h>
#include <SplashOutputDev.h>
#include <Stream.h>
#include <TextOutputDev.h>
#include <splash/SplashBitmap.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "base/text.h"
#include "extract/ocr.h"
#include "extract/pdf_page.h"
#include "extract/readers.h"
#include "server/refusal.h"

namespace quelmor::sidecar {
namespace {

constexpr double kPointsAnInch = 72;
constexpr double kScanDpi = 300;
constexpr double kMaxScanPixels = 25e6;
constexpr size_t kMaxStampBytes = 400;     // more text than this is the page's own
constexpr double kScanCoverage = 0.4;      // of a page with a stamp
constexpr double kPictureCoverage = 0.02;  // of a page without any text
constexpr int kOutlinedLetters = 50;

// At the default 72 dpi one device unit is one point, so Artwork adds up square points. The media
// box is drawn, the same box that area_of measures, so the two can be divided.
void draw(PDFDoc& document, int page, OutputDev& device, double dpi = kPointsAnInch) {
  document.displayPage(&device, page, dpi, dpi, /*rotate=*/0, /*useMediaBox=*/true, /*crop=*/false,
                       /*printing=*/false);
}

// Ligatures are spelled out: U+FB03 is 3 past U+FB00 and gives "ffi". Control characters,
// surrogates and values above U+10FFFF add nothing.
void append_character(std::string& out, char32_t c) {
  constexpr char32_t kFirstLigature = U'ﬀ';
  constexpr std::array kLigatures{"ff", "fi", "fl", "ffi", "ffl", "st", "st"};
  if (c >= kFirstLigature && c < kFirstLigature + kLigatures.size()) {
    out += kLigatures[c - kFirstLigature];
  } else if (c >= ' ' && (c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF))) {
    text::append(out, c);
  }
}

Line read_line(const TextLine& source, size_t block) {
  // The box starts inside out, so the first word sets all four sides and later ones only widen it:
  // words from 72 to 100 and from 104 to 130 give 72 to 130.
  Line line{"", HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL, 0, block, true};
  for (const TextWord* word = source.getWords(); word; word = word->getNext()) {
    for (int i = 0; i < word->getLength(); ++i) append_character(line.text, *word->getChar(i));
    if (word->hasSpaceAfter() && word->getNext()) line.text += ' ';
    double left, top, right, bottom;
    word->getBBox(&left, &top, &right, &bottom);
    line.left = std::min(line.left, left);
    line.top = std::min(line.top, top);
    line.right = std::max(line.right, right);
    line.bottom = std::max(line.bottom, bottom);
    line.upright &= word->getRotation() == 0;
    ++line.words;
  }
  return line;
}

std::vector<Line> read_lines(const TextOutputDev& device) {
  std::vector<Line> lines;
  // Counts on through all flows without starting again, because carries_on and find_tables take
  // equal numbers to mean the same block.
  size_t number = 0;
  for (const TextFlow* flow = device.getFlows(); flow; flow = flow->getNext()) {
    for (const TextBlock* block = flow->getBlocks(); block; block = block->getNext(), ++number) {
      for (const TextLine* line = block->getLines(); line; line = line->getNext()) {
        lines.push_back(read_line(*line, number));
      }
    }
  }
  return lines;
}

// Measures what a page shows besides text, without decoding any of it.
class Artwork final : public OutputDev {
 public:
  double picture_area = 0;  // square points
  int shapes = 0;

  bool upsideDown() override { return true; }
  bool useDrawChar() override { return true; }
  bool interpretType3Chars() override { return false; }
  void fill(GfxState*) override { ++shapes; }
  void eoFill(GfxState*) override { ++shapes; }

  // The base class passes masked images on to this one, and reads past inline data.
  void drawImage(GfxState* state, Object* ref, Stream* data, int width, int height, GfxImageColorMap* colours,
                 bool smooth, const int* mask, bool is_inline) override {
    add_picture(*state);
    OutputDev::drawImage(state, ref, data, width, height, colours, smooth, mask, is_inline);
  }

  void drawImageMask(GfxState* state, Object* ref, Stream* data, int width, int height, bool invert,
                     bool smooth, bool is_inline) override {
    add_picture(*state);
    OutputDev::drawImageMask(state, ref, data, width, height, invert, smooth, is_inline);
  }

 private:
  void add_picture(const GfxState& state) {
    const double* matrix = state.getCTM();
    // An image fills the unit square, which the matrix maps to the page; the determinant is the
    // area it covers, also when turned or skewed. A matrix of 200, 0, 0, 100 gives 20000 square
    // points. Overlapping pictures count twice, so the sum can exceed the page.
    picture_area += std::abs(matrix[0] * matrix[3] - matrix[1] * matrix[2]);
  }
};

double area_of(PDFDoc& document, int page) {
  return document.getPageMediaWidth(page) * document.getPageMediaHeight(page);
}

bool is_scan(PDFDoc& document, int page, std::string_view own_text) {
  if (own_text.size() > kMaxStampBytes) return false;
  Artwork artwork;
  draw(document, page, artwork);
  const double coverage = artwork.picture_area / area_of(document, page);
  // Without text, little is needed: on a page of 500000 square points pictures of 10000 will do,
  // where a page with a stamp needs 200000.
  if (own_text.empty()) return coverage >= kPictureCoverage || artwork.shapes >= kOutlinedLetters;
  return coverage >= kScanCoverage;
}

std::string render_pgm(PDFDoc& document, int page) {
  SplashColor white{255};
  // A row padding of 1 leaves no filler bytes at row ends, which the PGM below would show as
  // pixels.
  SplashOutputDev device(splashModeMono8, /*bitmapRowPad=*/1, /*reverseVideo=*/false, white);
  device.startDoc(&document);
  // Pixels grow with the square of the resolution. A page of 595 by 842 points would fit at about
  // 509 dpi, so 300 applies; one of 2384 by 3370 is held to about 127.
  const double dpi_that_fits = kPointsAnInch * std::sqrt(kMaxScanPixels / area_of(document, page));
  draw(document, page, device, std::min(kScanDpi, dpi_that_fits));
  SplashBitmap& bitmap = *device.getBitmap();
  std::string pgm =
      "P5\n" + std::to_string(bitmap.getWidth()) + ' ' + std::to_string(bitmap.getHeight()) + "\n255\n";
  return pgm.append(reinterpret_cast<const char*>(bitmap.getDataPtr()),
                    static_cast<size_t>(bitmap.getRowSize() * bitmap.getHeight()));
}

// Recognition misses a stamp that is small, faint or sideways.
std::string with_stamp(std::string_view recognised, std::string_view stamp) {
  Paragraphs page;
  page.add(recognised);
  for (const std::string_view line : text::lines(stamp)) {
    if (!text::contains(recognised, line)) page.add(line);
  }
  return page.text();
}

// The pages must all be stored by now: their text is taken as the stamp, and number - 1 is the
// index.
void read_scans(PDFDoc& document, const std::vector<int>& scans, Extracted& extracted) {
  auto texts = recognise(scans.size(), [&](size_t i) { return render_pgm(document, scans[i]); });
  for (size_t i = 0; i < scans.size(); ++i) {
    const auto number = static_cast<uint32_t>(scans[i]);
    std::string& page = extracted.pages[number - 1];
    // When recognition finds little more than the stamp, the picture was no text.
    if (texts[i] && texts[i]->size() > page.size() * 5 / 4) {
      // A stamp of 100 bytes needs at least 126 recognised bytes to get here; on an empty page one
      // byte is enough.
      page = with_stamp(*texts[i], page);
      extracted.ocr_pages.push_back(number);
    } else if (!texts[i] || page.empty()) {
      // A page with a stamp whose recognition worked but found little more keeps its own text and
      // goes on neither list.
      extracted.unread_pages.push_back(number);
    }
  }
}

}

Extracted read_pdf(std::string_view bytes) {
  // Declared first so that it outlives the document, which uses Poppler's global parameters. The
  // empty callback drops Poppler's error messages.
  const GlobalParamsIniter silent([](ErrorCategory, Goffset, const char*) {});
  // MemStream reads from `bytes` without copying, so the caller's buffer must last as long as the
  // document.
  PDFDoc document(new MemStream(bytes.data(), 0, static_cast<Goffset>(bytes.size()), Object(objNull)));
  // Asked first, because a locked document is not ok either and would be reported as damaged.
  if (document.getErrorCode() == errEncrypted) throw refusal::password_protected();
  if (!document.isOk() || document.getNumPages() < 1) throw refusal::damaged();

  Extracted extracted{"pdf", {}};
  std::vector<int> scans;
  TextOutputDev device(nullptr, /*physLayout=*/false, 0, /*rawOrder=*/false, /*append=*/false);
  for (int page = 1; page <= document.getNumPages(); ++page) {
    if (!document.getPage(page)) throw refusal::damaged();
    draw(document, page, device);
    extracted.pages.push_back(page_text(read_lines(device)));
    if (is_scan(document, page, extracted.pages.back())) scans.push_back(page);
  }
  read_scans(document, scans, extracted);
  return extracted;
}

}
