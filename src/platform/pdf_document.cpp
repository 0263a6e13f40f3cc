/*
 * Reads, changes, renders and saves PDF files through PDFium's function table. Failing calls
 * mostly become a thrown `Failure`, and handles that must be released sit in owners, while a
 * `PageObject` merely points at something its page owns. A text is built apart from the page, then
 * handed over with `append`. Edits change the objects in memory: call `regenerate` on the page
 * after them and before `save`, or the saved file keeps the old content.
 */
#include "platform/pdf_document.h"

#include <algorithm>
#include <cmath>

#include "base/text.h"

namespace quelmor::pdfium {
namespace {

constexpr int kTextObject = 1;
constexpr int kImageObject = 3;
constexpr int kFormObject = 5;
constexpr int kInvisibleMode = 3;
constexpr int kClipOnlyMode = 7;
constexpr int kBgraFormat = 4;
constexpr unsigned long kWhite = 0xFFFFFFFF;
constexpr char32_t kLineEndHyphen = 2;
constexpr float kMaxPictureHeight = 20'000;

// Turns a null, zero or false result into a `Failure` and passes anything else through, so a call
// can be wrapped where it stands.
template <class Result>
Result checked(Result result) {
  if (!result) throw Failure();
  return result;
}

template <class T>
Owned<T> own(T* handle, void (*release)(T*)) {
  return {checked(handle), release};
}

// Deriving from PDFium's writer struct lets the callback cast the pointer it gets back to the full
// object and reach `bytes`.
struct MemoryWriter : FileWriter {
  MemoryWriter() : FileWriter{.version = 1, .write = append} {}

  static int append(FileWriter* self, const void* data, unsigned long size) noexcept try {
    Bytes& bytes = static_cast<MemoryWriter*>(self)->bytes;
    bytes.insert(bytes.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    return true;
  } catch (const std::bad_alloc&) {
    // PDFium is not built to let exceptions pass; false makes the save fail, and `save` then
    // throws.
    return false;
  }

  Bytes bytes;
};

}

PageObject::PageObject(PdfDocument& document, Object* handle) : document_(&document), handle_(handle) {}

bool PageObject::is_text() const {
  return document_->library_.FPDFPageObj_GetType(handle_) == kTextObject;
}

bool PageObject::is_form() const {
  return document_->library_.FPDFPageObj_GetType(handle_) == kFormObject;
}

std::vector<PageObject> PageObject::children() const {
  const Library& library = document_->library_;
  std::vector<PageObject> found;
  for (int i = 0, count = library.FPDFFormObj_CountObjects(handle_); i < count; ++i) {
    if (Object* child = library.FPDFFormObj_GetObject(handle_, i)) found.emplace_back(*document_, child);
  }
  return found;
}

Rect PageObject::bounds() const {
  const Library& library = document_->library_;
  const int type = library.FPDFPageObj_GetType(handle_);
  // Text and images report four corners, which may be turned, so the box is their extremes: x
  // values of 10, 30, 25 and 5 give left 5 and right 30. Other objects report a box directly,
  // whose sides are put in order below.
  if (type == kTextObject || type == kImageObject) {
    Quad q{};
    checked(library.FPDFPageObj_GetRotatedBounds(handle_, &q));
    const auto [left, right] = std::minmax({q.x1, q.x2, q.x3, q.x4});
    const auto [bottom, top] = std::minmax({q.y1, q.y2, q.y3, q.y4});
    return {left, bottom, right, top};
  }
  Rect r{};
  checked(library.FPDFPageObj_GetBounds(handle_, &r.left, &r.bottom, &r.right, &r.top));
  return {std::min(r.left, r.right), std::min(r.bottom, r.top), std::max(r.left, r.right),
          std::max(r.bottom, r.top)};
}

Matrix PageObject::matrix() const {
  Matrix matrix{};
  checked(document_->library_.FPDFPageObj_GetMatrix(handle_, &matrix));
  return matrix;
}

Colour PageObject::fill() const {
  std::array<unsigned, 4> parts{};
  checked(document_->library_.FPDFPageObj_GetFillColor(handle_, &parts[0], &parts[1], &parts[2], &parts[3]));
  // Checked before the copy into `Colour`, so a part out of range is refused and not cut down.
  checked(std::ranges::max(parts) <= 255);
  Colour colour;
  std::ranges::copy(parts, colour.begin());
  return colour;
}

// A font seen for the first time gets a keeper: a text object made with it that is put on no page.
// The document thus still holds a user of the font after the page's own texts are removed, and the
// `FontId` stays usable.
FontId PageObject::font() const {
  Font* font = checked(document_->library_.FPDFTextObj_GetFont(handle_));
  if (!document_->font_keepers_.contains(font))
    document_->font_keepers_.emplace(font, document_->new_text(font, 1));
  return font;
}

float PageObject::font_size() const {
  float size = 0;
  checked(document_->library_.FPDFTextObj_GetFontSize(handle_, &size));
  return size;
}

// Scanned pages often carry recognised text in the invisible mode. Only the two modes that paint
// nothing count as hidden; any other value is visible.
bool PageObject::is_visible() const {
  const int mode = document_->library_.FPDFTextObj_GetTextRenderMode(handle_);
  return mode != kInvisibleMode && mode != kClipOnlyMode;
}

NewText::NewText(PdfDocument& document, FontId font, float size, std::string_view text)
    : document_(document), handle_(document.new_text(font, size)) {
  const std::u16string units = text::to_utf16(text);
  // The text is passed on as a C string, so a NUL inside it would silently cut it short.
  checked(!units.empty() && units.find(u'\0') == units.npos);  // the library aborts on an empty text
  checked(document.library_.FPDFText_SetText(handle_.get(), units.c_str()));
}

void NewText::transform(const Matrix& m) {
  document_.library_.FPDFPageObj_Transform(handle_.get(), m.a, m.b, m.c, m.d, m.e, m.f);
}

void NewText::set_fill(Colour c) {
  checked(document_.library_.FPDFPageObj_SetFillColor(handle_.get(), c[0], c[1], c[2], c[3]));
}

PdfPage::PdfPage(PdfDocument& document, size_t index)
    : document_(document),
      handle_(own(document.library_.FPDF_LoadPage(document.handle_.get(), index),
                  document.library_.FPDF_ClosePage)) {}

float PdfPage::width() const {
  return document_.library_.FPDF_GetPageWidthF(handle_.get());
}

float PdfPage::height() const {
  return document_.library_.FPDF_GetPageHeightF(handle_.get());
}

int PdfPage::quarter_turns() const {
  // The rotation is -1 when PDFium cannot tell it, which becomes 0.
  return std::clamp(document_.library_.FPDFPage_GetRotation(handle_.get()), 0, 3);
}

std::vector<PageObject> PdfPage::objects() const {
  std::vector<PageObject> found;
  // The number found so far is also the next index, and a null object marks the end. Skipping an
  // entry here would ask for the same index for ever.
  while (Object* object = document_.library_.FPDFPage_GetObject(handle_.get(), found.size())) {
    found.emplace_back(document_, object);
  }
  return found;
}

// Asking each object for its text would read the whole page once for each of them.
std::vector<DrawnChar> PdfPage::characters() const {
  const Library& library = document_.library_;
  const auto text = own(library.FPDFText_LoadPage(handle_.get()), library.FPDFText_ClosePage);
  std::vector<DrawnChar> found;
  std::pair<double, double> origin;
  for (int i = 0, count = library.FPDFText_CountChars(text.get()); i < count; ++i) {
    Object* object = library.FPDFText_GetTextObject(text.get(), i);
    // Generated characters are the spaces and line breaks that PDFium infers from the layout;
    // nothing on the page draws them.
    if (!object || library.FPDFText_IsGenerated(text.get(), i) == 1) continue;
    const char32_t value = library.FPDFText_GetUnicode(text.get(), i);
    // PDFium reports a hyphen that breaks a word at a line's end as the code 2.
    DrawnChar drawn{{document_, object}, value == kLineEndHyphen ? U'-' : value};

    // Skipped characters never reach this line, so this is the origin of the last one kept. One
    // glyph that stands for "fi" yields "f" and "i" from the same object at the same point, and
    // both are marked; with "ffi" the mark runs on through all three.
    const auto last_origin = origin;
    checked(library.FPDFText_GetCharOrigin(text.get(), i, &origin.first, &origin.second));
    if (!found.empty() && found.back().object == drawn.object && origin == last_origin) {
      found.back().in_ligature = drawn.in_ligature = true;
    }
    drawn.x = static_cast<float>(origin.first);
    drawn.y = static_cast<float>(origin.second);
    found.push_back(drawn);
  }
  return found;
}

Picture PdfPage::render(size_t across) const {
  const Library& library = document_.library_;
  // Keeps the page's proportions: 612 by 792 points at 850 pixels across gives 1100 down.
  const float down = std::round(height() * across / width());
  // Also refuses a page without width, where the division gives infinity or no number at all.
  checked(down >= 1 && down <= kMaxPictureHeight);
  Picture picture{across, static_cast<size_t>(down)};
  picture.pixels.resize(4 * picture.width * picture.height);
  // The bitmap draws straight into `picture.pixels`, so the buffer has its full size first and
  // must not be resized while the bitmap exists. A row takes 4 bytes a pixel, 3400 for 850 pixels.
  const auto bitmap = own(library.FPDFBitmap_CreateEx(picture.width, picture.height, kBgraFormat,
                                                      picture.pixels.data(), 4 * across),
                          library.FPDFBitmap_Destroy);
  // A PDF page does not paint its own paper; without this the background would stay transparent.
  library.FPDFBitmap_FillRect(bitmap.get(), 0, 0, picture.width, picture.height, kWhite);
  library.FPDF_RenderPageBitmap(bitmap.get(), handle_.get(), 0, 0, picture.width, picture.height, 0, 0);
  return picture;
}

void PdfPage::remove(PageObject object) {
  // Taking the object off the page makes the caller its owner, so it is destroyed next. Copies of
  // this `PageObject`, also those in a `DrawnChar`, are then dangling, and later objects move down
  // one index.
  checked(document_.library_.FPDFPage_RemoveObject(handle_.get(), object.handle_));
  document_.library_.FPDFPageObj_Destroy(object.handle_);
}

void PdfPage::append(NewText text) {
  const Library& library = document_.library_;
  const int before = library.FPDFPage_CountObjects(handle_.get());
  // The page owns the object from here on, hence the release. Success is read from the object
  // count.
  library.FPDFPage_InsertObject(handle_.get(), text.handle_.release());
  checked(library.FPDFPage_CountObjects(handle_.get()) > before);
}

void PdfPage::regenerate() {
  checked(document_.library_.FPDFPage_GenerateContent(handle_.get()));
}

// PDFium reads from the given bytes for as long as the document is open and does not copy them, so
// they must outlive it.
PdfDocument::PdfDocument(const Library& library, ByteView file)
    : library_(library),
      handle_(own(library.FPDF_LoadMemDocument64(file.data(), file.size(), nullptr),
                  library.FPDF_CloseDocument)) {}

size_t PdfDocument::page_count() const {
  return std::max(0, library_.FPDF_GetPageCount(handle_.get()));
}

std::string PdfDocument::base_name(FontId font) const {
  // The first call only asks for the length, which includes the closing NUL: 10 for "Helvetica".
  // The second fills the buffer, and the NUL is then dropped.
  std::string name(checked(library_.FPDFFont_GetBaseFontName(font, nullptr, 0)), '\0');
  library_.FPDFFont_GetBaseFontName(font, name.data(), name.size());
  name.pop_back();
  return name;
}

// Each name is loaded once and the document keeps the font, so the handle must not be closed by
// the caller.
FontId PdfDocument::standard_font(const std::string& name) {
  if (!standard_fonts_.contains(name)) {
    standard_fonts_.emplace(
        name, own(library_.FPDFText_LoadStandardFont(handle_.get(), name.c_str()), library_.FPDFFont_Close));
  }
  return standard_fonts_.at(name).get();
}

Bytes PdfDocument::save() const {
  MemoryWriter writer;
  checked(library_.FPDF_SaveAsCopy(handle_.get(), &writer, 0));
  // A member is not moved out by a plain return; without the move the whole file would be copied.
  return std::move(writer.bytes);
}

// The object belongs to the caller and to no page until `append` hands it over; dropped before
// that, it is destroyed.
Owned<Object> PdfDocument::new_text(FontId font, float size) const {
  return own(library_.FPDFPageObj_CreateTextObj(handle_.get(), font, size), library_.FPDFPageObj_Destroy);
}

}
