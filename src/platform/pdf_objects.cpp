#include "platform/pdf_objects.h"

#include <map>

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace quelmor::pdf {
namespace {

using Handle = QPDFObjectHandle;

template <class Work>
auto guarded(Work work) try {
  return work();
} catch (const Failure&) {
  throw;
} catch (const std::exception&) {
  throw Failure();
}

Operand operand_of(Handle object) {
  Operand operand;
  if (object.isNumber()) {
    operand.kind = Operand::Kind::Number;
    operand.number = object.getNumericValue();
  } else if (object.isName()) {
    operand.kind = Operand::Kind::Name;
    operand.value = object.getName();
  } else if (object.isString()) {
    operand.kind = Operand::Kind::String;
    operand.value = object.getStringValue();
  } else if (object.isArray()) {
    operand.kind = Operand::Kind::Array;
    for (const Handle& item : object.aitems()) operand.items.push_back(operand_of(item));
  }
  return operand;
}

class Collector : public Handle::ParserCallbacks {
 public:
  void handleObject(Handle object, size_t offset, size_t length) override {
    if (pending_.operands.empty() && pending_.name.empty()) pending_.begin = offset;
    if (object.isOperator()) {
      pending_.name = object.getOperatorValue();
      pending_.end = offset + length;
      operations.push_back(std::move(pending_));
      pending_ = {};
    } else {
      if (pending_.operands.empty()) pending_.begin = offset;
      pending_.operands.push_back(operand_of(object));
    }
  }
  void handleEOF() override {}

  std::vector<Operation> operations;

 private:
  Operation pending_;
};

std::string compressed(std::string_view data) {
  Pl_Buffer buffer("content");
  Pl_Flate flate("deflate", &buffer, Pl_Flate::a_deflate);
  flate.write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
  flate.finish();
  const auto bytes = buffer.getBufferSharedPointer();
  return {reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize()};
}

}

struct PdfObjects::State {
  QPDF pdf;
  std::vector<QPDFPageObjectHelper> pages;
  std::map<std::string, Handle> standard_fonts;

  Handle page(size_t index) {
    if (index >= pages.size()) throw Failure();
    return pages[index].getObjectHandle();
  }

  Handle fonts_of(size_t index) {
    Handle resources = pages.at(index).getAttribute("/Resources", false);
    return resources.isDictionary() ? resources.getKey("/Font") : Handle::newNull();
  }

  // The page's own resources, copied from what it shares or inherits, with a font dictionary of its own.
  Handle own_fonts(size_t index) {
    Handle shared = pages.at(index).getAttribute("/Resources", false);
    Handle resources = shared.isDictionary() ? shared.shallowCopy() : Handle::newDictionary();
    Handle fonts = resources.getKey("/Font");
    Handle own = fonts.isDictionary() ? fonts.shallowCopy() : Handle::newDictionary();
    resources.replaceKey("/Font", own);
    page(index).replaceKey("/Resources", resources);
    return own;
  }

  std::string add_font(size_t index, Handle font) {
    Handle fonts = own_fonts(index);
    for (int n = 1;; ++n) {
      const std::string name = "/QF" + std::to_string(n);
      if (!fonts.hasKey(name)) {
        fonts.replaceKey(name, font);
        return name;
      }
    }
  }

  std::optional<std::string> name_of(size_t index, QPDFObjGen id) {
    Handle fonts = fonts_of(index);
    if (!fonts.isDictionary()) return std::nullopt;
    for (const auto& [name, font] : fonts.ditems()) {
      if (font.isIndirect() && font.getObjGen() == id) return name;
    }
    return std::nullopt;
  }
};

PdfObjects::PdfObjects(ByteView file) : state_(std::make_unique<State>()) {
  guarded([&] {
    state_->pdf.setSuppressWarnings(true);  // they quote the file
    state_->pdf.processMemoryFile("document", chars_of(file).data(), file.size());
    state_->pages = QPDFPageDocumentHelper(state_->pdf).getAllPages();
    return 0;
  });
}

PdfObjects::~PdfObjects() = default;

size_t PdfObjects::page_count() const {
  return state_->pages.size();
}

std::string PdfObjects::content(size_t page) const {
  return guarded([&] {
    Handle contents = state_->page(page).getKey("/Contents");
    std::string joined;
    for (Handle stream : contents.isArray() ? contents.getArrayAsVector() : std::vector{contents}) {
      if (!stream.isStream()) continue;
      if (!joined.empty()) joined += '\n';
      const auto data = stream.getStreamData(qpdf_dl_generalized);
      joined.append(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    }
    return joined;
  });
}

std::vector<Operation> PdfObjects::operations(std::string_view content) {
  return guarded([&] {
    QPDF scratch;
    scratch.emptyPDF();
    Collector collector;
    Handle::parseContentStream(scratch.newStream(std::string(content)), &collector);
    return std::move(collector.operations);
  });
}

std::optional<FontEntry> PdfObjects::font(size_t page, std::string_view name) const {
  return guarded([&]() -> std::optional<FontEntry> {
    Handle fonts = state_->fonts_of(page);
    if (!fonts.isDictionary() || !fonts.hasKey(std::string(name))) return std::nullopt;
    Handle font = fonts.getKey(std::string(name));
    if (!font.isDictionary()) return std::nullopt;
    Handle subtype = font.getKey("/Subtype");
    Handle encoding = font.getKey("/Encoding");
    Handle described = font;
    if (Handle descendants = font.getKey("/DescendantFonts");
        descendants.isArray() && descendants.getArrayNItems() > 0)
      described = descendants.getArrayItem(0);
    Handle descriptor = described.isDictionary() ? described.getKey("/FontDescriptor") : Handle();
    const bool embedded =
        descriptor.isDictionary() && (descriptor.hasKey("/FontFile") || descriptor.hasKey("/FontFile2") ||
                                      descriptor.hasKey("/FontFile3"));
    return FontEntry{font.isIndirect() ? font.getObjectID() : 0,
                     font.isIndirect() ? font.getGeneration() : 0,
                     subtype.isName() ? subtype.getName() : "",
                     encoding.isName() ? encoding.getName() : "",
                     page,
                     std::string(name),
                     embedded};
  });
}

std::string PdfObjects::use_font(size_t page, const FontEntry& font) {
  return guarded([&] {
    if (font.id == 0) {
      if (font.page != page) throw Failure();
      return font.name;
    }
    const QPDFObjGen id(font.id, font.generation);
    if (auto name = state_->name_of(page, id)) return *name;
    return state_->add_font(page, state_->pdf.getObject(id));
  });
}

std::string PdfObjects::use_standard_font(size_t page, const std::string& base_name) {
  return guarded([&] {
    auto [known, added] = state_->standard_fonts.try_emplace(base_name);
    if (added) {
      Handle font = Handle::newDictionary();
      font.replaceKey("/Type", Handle::newName("/Font"));
      font.replaceKey("/Subtype", Handle::newName("/Type1"));
      font.replaceKey("/BaseFont", Handle::newName("/" + base_name));
      font.replaceKey("/Encoding", Handle::newName("/WinAnsiEncoding"));
      known->second = state_->pdf.makeIndirectObject(font);
    }
    if (auto name = state_->name_of(page, known->second.getObjGen())) return *name;
    return state_->add_font(page, known->second);
  });
}

void PdfObjects::set_content(size_t page, std::string_view content) {
  guarded([&] {
    Handle stream = state_->pdf.newStream();
    stream.replaceStreamData(compressed(content), Handle::newName("/FlateDecode"), Handle::newNull());
    state_->page(page).replaceKey("/Contents", stream);
    return 0;
  });
}

Bytes PdfObjects::save() {
  return guarded([&] {
    // The writer fills in the size of a trailer that has one; a damaged file's may not.
    Handle trailer = state_->pdf.getTrailer();
    if (!trailer.hasKey("/Size")) trailer.replaceKey("/Size", Handle::newInteger(0));
    QPDFWriter writer(state_->pdf);
    writer.setOutputMemory();
    // Every stream that is not new goes out as it came in.
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setCompressStreams(false);
    writer.write();
    const auto buffer = writer.getBufferSharedPointer();
    return copy_of({buffer->getBuffer(), buffer->getSize()});
  });
}

}
