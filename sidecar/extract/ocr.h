// Text recognition by the Tesseract program: the one in TW_TESSERACT, or else the system's.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quelmor::sidecar {

// The text of each of `count` pictures, several at a time; nothing for one that could not be
// recognised, as when there is no Tesseract. `draw` gives a picture as a PNM file. It is called
// only as pictures are needed, and never twice at once.
std::vector<std::optional<std::string>> recognise(size_t count,
                                                  const std::function<std::string(size_t)>& draw);

}
