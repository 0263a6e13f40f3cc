/*
 * Indexes a pack of compressed files by path once, and unpacks a file anew at each lookup. The
 * index holds views into the pack, so neither paths nor contents are copied while parsing.
 */
#include "shell/page_files.h"

#include <brotli/decode.h>

#include <stdexcept>

#include "base/bytes.h"
#include "base/text.h"

namespace quelmor::shell {
namespace {

constexpr std::pair<std::string_view, const char*> kContentTypes[] = {
    {".html", "text/html"},       {".js", "text/javascript"},
    {".mjs", "text/javascript"},  {".css", "text/css"},
    {".png", "image/png"},        {".svg", "image/svg+xml"},
    {".woff2", "font/woff2"},     {".woff", "font/woff"},
    {".ttf", "font/ttf"},         {".pfb", "application/x-font-type1"},
    {".txt", "text/plain"},       {".icc", "application/vnd.iccprofile"},
    {".wasm", "application/wasm"}};

const char* content_type_of(std::string_view path) {
  for (const auto& [extension, type] : kContentTypes) {
    if (path.ends_with(extension)) return type;
  }
  return "application/octet-stream";
}

std::string_view take_until(std::string_view& rest, char end) {
  const std::string_view taken = rest.substr(0, rest.find(end));
  rest = rest.substr(taken.size() + 1);
  return taken;
}

size_t take_size(std::string_view& rest) {
  return text::to_number<size_t>(take_until(rest, ' ')).value();
}

}

PageFiles::PageFiles(std::string_view pack) {
  while (!pack.empty()) {
    // A record starting "300 120 /app.css\n" gives size 300, compressed size 120 and the path
    // "/app.css". The next 120 bytes are the content, and the record after it follows with no
    // separator.
    const size_t size = take_size(pack);
    const size_t compressed_size = take_size(pack);
    const std::string_view path = take_until(pack, '\n');
    entries_[path] = {size, pack.substr(0, compressed_size)};
    pack = pack.substr(compressed_size);
  }
  if (!entries_.contains("/index.html")) throw std::runtime_error("the program was built without its page");
}

std::optional<PageFiles::File> PageFiles::find(std::string_view path) const {
  const auto entry = entries_.find(path);
  if (entry == entries_.end()) return std::nullopt;

  auto [size, compressed] = entry->second;
  std::string content(size, '\0');
  // `size` goes in as the room available and comes out as the bytes written. Data that would
  // unpack to more than the recorded size does not succeed, and the file then counts as not found.
  const auto outcome = BrotliDecoderDecompress(compressed.size(), bytes_of(compressed).data(), &size,
                                               reinterpret_cast<uint8_t*>(content.data()));
  if (outcome != BROTLI_DECODER_RESULT_SUCCESS) return std::nullopt;
  return File{std::move(content), content_type_of(path)};
}

}
