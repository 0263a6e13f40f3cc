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
#include <utility>
#include <vector>

namespace quelmor::xml {

struct Tree;
struct Elements;

// From an element's "<" to just past its end tag, in bytes of the source.
struct ByteRange {
  size_t begin = 0;
  size_t end = 0;
};

// Where an attribute is written in its element's start tag.
struct AttributeSource {
  ByteRange whole;  // from the blank before its name to past its closing quote: what removing it takes
  ByteRange value;  // between the quotes, with its entities as written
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

  std::optional<AttributeSource> attribute_source(std::string_view ns, std::string_view name) const;

  // The prefix of the nearest declaration of `ns` in scope; empty for a default namespace.
  std::optional<std::string_view> prefix_of(std::string_view ns) const;
  // The namespace that `prefix` stands for here; the empty prefix asks for the default namespace.
  std::optional<std::string_view> namespace_of(std::string_view prefix) const;
  // The namespaces declared on this element itself, as prefix and URI; the default one has the empty prefix.
  std::vector<std::pair<std::string_view, std::string_view>> declarations() const;
  // The name as written: "w:p", or "p" without a prefix.
  std::string qualified_name() const;

  std::optional<Element> parent() const;
  std::optional<Element> child(std::string_view ns, std::string_view name) const;  // the first
  Elements children() const;
  Elements descendants() const;  // in document order, without this element

  ByteRange range() const;
  ByteRange start_tag() const;
  // Between the start and the end tag; absent for an empty-element tag such as <w:p/>.
  std::optional<ByteRange> content() const;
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

// Markup to put in place of a range of a source.
struct Splice {
  ByteRange range;
  std::string markup;
};

// Markup added at the end of an element's content. An empty-element tag is opened up for it.
Splice append_to(std::string_view source, Element element, std::string markup);

// The source with each splice made, in any order; absent when two of them overlap.
std::optional<std::string> spliced(std::string_view source, std::vector<Splice> splices);

// UTF-8 text made fit for element content or a double-quoted attribute: & < > and " become
// entities, and the characters that XML cannot hold (most controls, U+FFFE, U+FFFF) are left out.
std::string escape(std::string_view text);

}
