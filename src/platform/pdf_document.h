// A PDF in memory, open in PDFium: the objects on its pages, new text objects, and pictures of the pages.
// Hold `Library::in_use` while anything here lives. Whatever the library fails at throws `Failure`.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "base/bytes.h"
#include "platform/pdfium.h"

namespace quelmor::pdfium {

struct Failure : std::exception {};

template <class T>
using Owned = std::unique_ptr<T, void (*)(T*)>;

struct Rect {
  float left, bottom, right, top;
};

// Red, green, blue and alpha.
using Colour = std::array<uint8_t, 4>;

// Two fonts of one name, such as two subsets of a face, are two fonts.
using FontId = Font*;

class PdfDocument;

// Something drawn on a page. It lasts as long as it is on a page that is loaded.
class PageObject {
 public:
  PageObject(PdfDocument& document, Object* handle);

  bool is_text() const;
  bool is_form() const;
  // Of a form.
  std::vector<PageObject> children() const;

  Rect bounds() const;
  Matrix matrix() const;
  Colour fill() const;

  // These three are for text. The font lasts as long as the document.
  FontId font() const;
  float font_size() const;
  bool is_visible() const;

  bool operator==(const PageObject& other) const { return handle_ == other.handle_; }
  // Tells the object apart from the others of its document.
  uintptr_t key() const { return reinterpret_cast<uintptr_t>(handle_); }

 private:
  friend class PdfPage;

  PdfDocument* document_;
  Object* handle_;
};

// A text object that is on no page yet. It starts at the origin.
class NewText {
 public:
  NewText(PdfDocument& document, FontId font, float size, std::string_view text);

  Rect bounds() const { return PageObject(document_, handle_.get()).bounds(); }
  void transform(const Matrix& matrix);
  void set_fill(Colour colour);

 private:
  friend class PdfPage;

  PdfDocument& document_;
  Owned<Object> handle_;
};

struct DrawnChar {
  PageObject object;
  char32_t value;
  bool in_ligature = false;  // so the font need not have a glyph for it alone
  float x = 0;               // where it starts on its baseline; the letters of a ligature share it
  float y = 0;
};

struct Picture {
  size_t width = 0;
  size_t height = 0;
  Bytes pixels;  // row after row; blue, green, red and alpha
};

class PdfPage {
 public:
  PdfPage(PdfDocument& document, size_t index);

  // As the page is shown: a page turned a quarter has its sides exchanged.
  float width() const;
  float height() const;
  // How often the page is shown turned a quarter clockwise, 0 to 3.
  int quarter_turns() const;
  std::vector<PageObject> objects() const;
  // What the text objects show, those inside forms too.
  std::vector<DrawnChar> characters() const;
  // On white, that many pixels across.
  Picture render(size_t width) const;

  void remove(PageObject object);
  void append(NewText text);
  // Writes the changes into the document. Some effects of the objects that stay do not survive this.
  void regenerate();

 private:
  PdfDocument& document_;
  Owned<Page> handle_;
};

class PdfDocument {
 public:
  // The bytes must outlive it, and it its pages.
  PdfDocument(const Library& library, ByteView file);

  size_t page_count() const;
  std::string base_name(FontId font) const;
  // Such as "Times-Roman".
  FontId standard_font(const std::string& name);

  // Whole, not as an update. Objects that are no longer used may still be in it.
  Bytes save() const;

 private:
  friend class PageObject;
  friend class NewText;
  friend class PdfPage;

  Owned<Object> new_text(FontId font, float size) const;

  const Library& library_;
  Owned<Document> handle_;
  std::map<std::string, Owned<Font>> standard_fonts_;
  // The library frees a font with the last object that uses it.
  std::map<FontId, Owned<Object>> font_keepers_;
};

}
