#include <nlohmann/json.hpp>

#include "base/json_value.h"
#include "base/secret.h"
#include "base/text.h"

namespace quelmor::json {
namespace {

// Everything that walks a tree recurses, so the depth is bounded where trees are made. The detection
// service's protocol calls 128 levels too many.
constexpr size_t kDeepestNesting = 127;

class TreeBuilder final : public nlohmann::json::json_sax_t {
 public:
  Value take() { return std::move(root_); }

  bool null() override { return add(nullptr); }
  bool boolean(bool flag) override { return add(flag); }
  bool number_integer(int64_t number) override { return add(number); }
  bool number_unsigned(uint64_t number) override { return add(number); }
  bool number_float(double number, const std::string&) override { return add(number); }
  bool binary(binary_t&) override { return false; }

  bool string(std::string& text) override {
    add(text);
    wipe(text);  // the parser's own buffer; the text may be a passphrase
    return true;
  }

  bool key(std::string& name) override {
    open_.back()->get_if<Object>()->emplace_back(name, nullptr);
    return true;
  }

  bool start_object(size_t) override { return open(Object()); }
  bool start_array(size_t) override { return open(Array()); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool parse_error(size_t position, const std::string&, const nlohmann::json::exception&) override {
    throw Error(text::concat("malformed JSON at byte ", position));
  }

 private:
  Value& next_slot() {
    if (open_.empty()) return root_;
    if (auto* items = open_.back()->get_if<Array>()) return items->emplace_back();
    return open_.back()->get_if<Object>()->back().second;
  }

  bool add(Value value) {
    next_slot() = std::move(value);
    return true;
  }

  bool open(Value container) {
    if (open_.size() == kDeepestNesting) throw Error("JSON nested too deeply");
    open_.push_back(&(next_slot() = std::move(container)));
    return true;
  }

  bool close() {
    open_.pop_back();
    return true;
  }

  Value root_;
  std::vector<Value*> open_;
};

}

Value parse(std::string_view text) {
  // The parser would take a NUL byte for the end of the text and accept anything after it.
  if (text.find('\0') != std::string_view::npos) throw Error("malformed JSON: a NUL byte");
  TreeBuilder builder;
  nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
  return builder.take();
}

}
