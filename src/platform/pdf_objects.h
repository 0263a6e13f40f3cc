// A PDF in memory as libqpdf holds it: the operators of its pages' content, the fonts their resources
// name, and a way to give a page new content. Saving writes the whole file again, with only what its
// trailer leads to, and every stream that was not given anew exactly as it was.
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"

namespace quelmor::pdf {

// The file could not be read, or written again.
struct Failure : std::exception {};

// An operand of a content operator.
struct Operand {
  enum class Kind { Number, Name, String, Array, Other };

  Kind kind = Kind::Other;
  double number = 0;
  std::string value;           // a name with its slash, or a string's bytes
  std::vector<Operand> items;  // of an array
};

// One operator with its operands. Its bytes are [begin, end) of the content it was read from.
struct Operation {
  std::string name;
  std::vector<Operand> operands;
  size_t begin = 0;
  size_t end = 0;
};

// A font that a page's resources name. A font that is not an object of its own can be used only on its
// page, under its name.
struct FontEntry {
  int id = 0;
  int generation = 0;
  std::string subtype;   // such as "/Type0"
  std::string encoding;  // a name, or empty
  size_t page = 0;
  std::string name;       // under which that page finds it
  bool embedded = false;  // the font's program is in the file, so a reader draws no other
};

class PdfObjects {
 public:
  // Throws `Failure`, as does everything here.
  explicit PdfObjects(ByteView file);
  ~PdfObjects();

  size_t page_count() const;

  // The page's content streams, decoded and joined by line breaks.
  std::string content(size_t page) const;
  static std::vector<Operation> operations(std::string_view content);

  // From the page's resources, or those it inherits. The name has its slash.
  std::optional<FontEntry> font(size_t page, std::string_view name) const;
  // The name under which the page finds the font; it is added to the page's own resources when needed.
  std::string use_font(size_t page, const FontEntry& font);
  // The same for one of the standard fonts, in WinAnsiEncoding.
  std::string use_standard_font(size_t page, const std::string& base_name);

  // The page's content becomes this one stream.
  void set_content(size_t page, std::string_view content);

  Bytes save();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}
