// The exact bytes written here are hashed into audit chains, so they must never change.
#include <cmath>
#include <cstring>

#include "base/bytes.h"
#include "base/json_value.h"
#include "base/text.h"

namespace quelmor::json {
namespace {

void append_escape(std::string& out, uint8_t c) {
  switch (c) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\b': out += "\\b"; break;
    case '\f': out += "\\f"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    default: out += "\\u00" + to_hex({&c, 1});
  }
}

bool needs_escape(uint8_t c) {
  return c < 0x20 || c == '"' || c == '\\';
}

// True when none of the eight bytes at `offset` needs an escape or belongs to a character of several bytes.
bool eight_plain_at(std::string_view text, size_t offset) {
  constexpr uint64_t kEach = 0x0101010101010101, kHigh = 0x8080808080808080;
  uint64_t word;
  if (text.size() - offset < sizeof word) return false;
  std::memcpy(&word, &text[offset], sizeof word);
  // A byte of (x - 1) & ~x has its high bit set only when x was zero, and no lower byte was.
  const auto any_below = [&](uint64_t bytes, uint8_t limit) {
    return (bytes - kEach * limit) & ~bytes & kHigh;
  };
  const auto any_equal = [&](uint8_t c) { return any_below(word ^ (kEach * c), 1); };
  return ((word & kHigh) | any_below(word, 0x20) | any_equal('"') | any_equal('\\')) == 0;
}

class Writer {
 public:
  Writer(std::string& out, bool pretty) : pretty_(pretty), out_(out) {}

  void write_value(const Value& value) {
    std::visit([this](const auto& held) { write(held); }, value.variant());
  }

 private:
  void write(std::nullptr_t) { out_ += "null"; }
  void write(bool flag) { out_ += flag ? "true" : "false"; }
  void write(int64_t number) { out_ += text::concat(number); }
  void write(uint64_t number) { out_ += text::concat(number); }
  void write(const std::string& text) { append_quoted(out_, text); }

  void write(double number) {
    if (!std::isfinite(number)) return write(nullptr);
    const std::string digits = text::concat(number);
    out_ += digits;
    if (digits.find_first_of(".e") == std::string::npos) out_ += ".0";
  }

  void write(const Array& items) {
    write_list('[', items, ']', [this](const Value& item) { write_value(item); });
  }

  void write(const Object& members) {
    write_list('{', members, '}', [this](const auto& member) {
      write(member.first);
      out_ += pretty_ ? ": " : ":";
      write_value(member.second);
    });
  }

  void write_list(char open, const auto& elements, char close, auto write_element) {
    out_ += open;
    ++depth_;
    for (const auto& element : elements) {
      if (&element != elements.data()) out_ += ',';
      new_line();
      write_element(element);
    }
    --depth_;
    if (!elements.empty()) new_line();
    out_ += close;
  }

  void new_line() {
    if (pretty_) out_.append("\n").append(2 * depth_, ' ');
  }

  bool pretty_;
  size_t depth_ = 0;
  std::string& out_;
};

}

void append_quoted(std::string& out, std::string_view text) {
  const size_t opening = out.size();
  out += '"';
  bool checked = false;  // whether the text is known to be UTF-8
  size_t copied = 0;
  for (size_t at = 0; at < text.size();) {
    if (eight_plain_at(text, at)) {
      at += 8;
      continue;
    }
    const auto c = static_cast<uint8_t>(text[at]);
    if (c >= 0x80 && !std::exchange(checked, true) && !text::is_utf8(text.substr(at))) {
      out.resize(opening);
      return append_quoted(out, text::repaired(text));
    }
    if (needs_escape(c)) {
      out.append(text, copied, at - copied);
      append_escape(out, c);
      copied = at + 1;
    }
    ++at;
  }
  out.append(text, copied);
  out += '"';
}

void dump_to(std::string& out, const Value& value) {
  Writer(out, false).write_value(value);
}

std::string dump(const Value& value) {
  std::string out;
  dump_to(out, value);
  return out;
}

std::string dump_pretty(const Value& value) {
  std::string out;
  Writer(out, true).write_value(value);
  return out;
}

}
