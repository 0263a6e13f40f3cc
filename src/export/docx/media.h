// The pictures of a Word export. Each is stored once, however often it is shown.
#pragma once

#include <set>

#include "export/look.h"
#include "export/office.h"

namespace quelmor::exports::docx {

class Media {
 public:
  explicit Media(const Look& look) : pictures_(look.pictures) {}

  // A run that shows the picture in the part that has these relationships; empty when the picture is
  // missing or no PNG file.
  std::string picture_run(const field::Picture& shown, office::Relationships& relationships);

  // Adds the pictures that were shown.
  void add_to(office::Builder& builder) const;

 private:
  std::span<const Bytes> pictures_;
  std::set<size_t> shown_;
  int drawings_ = 0;
};

}
