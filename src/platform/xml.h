// A read-only XML tree that remembers where each element stands in its source, so that a caller
// can splice new markup in and leave every other byte alone. Elements lie in one array in
// document order: nothing here recurses, however deep the nesting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>

namespace quelmor::xml {

struct Tree;
struct Elements;

// From an element's "<" to just past its end tag, in bytes of the source.
struct ByteRange {
  size_t begin = 0;
  size_t end = 0;
};

// A handle, cheap to copy. It and the views it gives are valid while its document lives.
class Element {
 public:
  std::string_view ns() const;      // the namespace URI; empty for none
  std::string_view name() const;    // the local name
  std::string_view prefix() const;  // as written; empty for none
  bool is(std::string_view ns, std::string_view name) const;

  // An attribute written without a prefix has the empty namespace.
  std::optional<std::string_view> attribute(std::string_view ns, std::string_view name) const;
  std::optional<std::string_view> attribute(std::string_view name) const;

  // All text inside, that of descendants included; entities decoded, white space untouched.
  std::string_view text() const;

  // The prefix of the nearest declaration of `ns` in scope; empty for a default namespace.
  std::optional<std::string_view> prefix_of(std::string_view ns) const;

  std::optional<Element> parent() const;
  std::optional<Element> child(std::string_view ns, std::string_view name) const;  // the first
  Elements children() const;
  Elements descendants() const;  // in document order, without this element

  ByteRange range() const;
  uint32_t index() const { return index_; }  // the place in document order; a key for maps

  bool operator==(const Element&) const = default;

 private:
  friend class Document;
  friend class ElementIterator;
  Element(const Tree* tree, uint32_t index) : tree_(tree), index_(index) {}

  const Tree* tree_;
  uint32_t index_;
};

class ElementIterator {
 public:
  using iterator_concept = std::forward_iterator_tag;
  using value_type = Element;
  using difference_type = ptrdiff_t;

  ElementIterator() = default;

  Element operator*() const { return at_; }
  ElementIterator& operator++();
  ElementIterator operator++(int);
  bool operator==(const ElementIterator& other) const { return at_ == other.at_; }

  // Moves on to what follows the current element's end tag, passing over its descendants.
  void skip_subtree();

 private:
  friend class Element;
  ElementIterator(Element at, bool descends) : at_(at), descends_(descends) {}

  Element at_{nullptr, 0};
  bool descends_ = false;
};

struct Elements : std::ranges::subrange<ElementIterator> {
  using subrange::subrange;
};

class Document {
 public:
  // Gives nothing when the UTF-8 `source` is not well-formed or holds a document type declaration
  // (so no entity is ever expanded or fetched). The document keeps no reference to `source`.
  static std::optional<Document> parse(std::string_view source);

  Element root() const { return {tree_.get(), 0}; }

 private:
  explicit Document(std::shared_ptr<const Tree> tree) : tree_(std::move(tree)) {}

  std::shared_ptr<const Tree> tree_;
};

// UTF-8 text made fit for element content or a double-quoted attribute: & < > and " become
// entities, and the characters that XML cannot hold (most controls, U+FFFE, U+FFFF) are left out.
std::string escape(std::string_view text);

}
