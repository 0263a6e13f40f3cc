#include "base/json.h"

#include "base/text.h"

namespace quelmor::json::detail {

void fail_expected(std::string_view what) {
  throw Error(text::concat("expected ", what));
}

void fail_missing(std::string_view key) {
  throw Error(text::concat(key, ": missing"));
}

void fail_inside(std::string_view key, const Error& error) {
  throw Error(text::concat(key, ": ", error.reason));
}

FieldSource::FieldSource(const Value& record) : record_(record) {
  if (!record.get_if<Object>() && !record.get_if<Array>()) fail_expected("an object");
}

const Value* FieldSource::next(std::string_view key, bool may_be_missing) {
  if (const auto* items = record_.get_if<Array>()) {
    if (position_ < items->size()) return &(*items)[position_++];
    if (!may_be_missing) fail_missing(key);
    return nullptr;
  }
  const Value* found = nullptr;
  for (const auto& [name, value] : *record_.get_if<Object>()) {
    if (name != key) continue;
    if (found) throw Error(text::concat(key, ": given twice"));
    found = &value;
  }
  return found;
}

void FieldSource::finish() const {
  if (position_ < record_.items().size()) fail_expected("fewer items");
}

}
