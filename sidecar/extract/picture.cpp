// PNG, JPEG and TIFF files. They are decoded here, because Tesseract takes input that is no
// picture for a list of files to open.
#include <leptonica/allheaders.h>

#include <set>

#include "base/bytes.h"
#include "base/scope.h"
#include "extract/ocr.h"
#include "extract/readers.h"
#include "server/refusal.h"

namespace quelmor::sidecar {
namespace {

void destroy(PIX* picture) {
  pixDestroy(&picture);
}
using Picture = Handle<PIX, destroy>;

// Black and white pages stay as they are, an eighth of the size.
Picture in_grey(Picture picture) {
  if (picture && pixGetDepth(picture.get()) != 1) {
    picture.reset(pixRemoveAlpha(picture.get()));
    if (picture) picture.reset(pixConvertTo8(picture.get(), 0));
  }
  if (!picture) throw refusal::damaged();
  return picture;
}

std::vector<Picture> decode(ByteView bytes) {
  constexpr size_t kSignatureBytes = 12;
  l_int32 format = IFF_UNKNOWN;
  if (bytes.size() >= kSignatureBytes) findFileFormatBuffer(bytes.data(), &format);

  std::vector<Picture> pages;
  if (format == IFF_PNG || format == IFF_JFIF_JPEG) {
    pages.push_back(in_grey(Picture(pixReadMem(bytes.data(), bytes.size()))));
  } else if (L_FORMAT_IS_TIFF(format)) {
    std::set<size_t> seen;  // each page names the next, perhaps in a circle
    for (size_t next_page = 0; seen.insert(next_page).second;) {
      pages.push_back(in_grey(Picture(pixReadMemFromMultipageTiff(bytes.data(), bytes.size(), &next_page))));
    }
  } else {
    throw refusal::damaged();
  }
  return pages;
}

std::string as_pnm(const Picture& picture) {
  l_uint8* data = nullptr;
  size_t size = 0;
  if (pixWriteMemPnm(&data, &size, picture.get()) != 0) throw refusal::damaged();
  const Handle<l_uint8, lept_free> owner(data);
  return std::string(chars_of({data, size}));
}

}

Extracted read_picture(std::string_view bytes) {
  const std::vector<Picture> pages = decode(bytes_of(bytes));
  Extracted extracted{"image", {}};
  for (auto& recognised : recognise(pages.size(), [&](size_t i) { return as_pnm(pages[i]); })) {
    extracted.pages.push_back(std::move(recognised).value_or(""));
    auto& list = extracted.pages.back().empty() ? extracted.unread_pages : extracted.ocr_pages;
    list.push_back(static_cast<uint32_t>(extracted.pages.size()));
  }
  return extracted;
}

}
