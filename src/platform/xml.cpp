#include "platform/xml.h"

#include <algorithm>

#include "platform/xml_tree.h"

namespace quelmor::xml {
namespace {

// The nearest declaration that holds, from the element outwards.
const Tree::Binding* binding_in_scope(const Tree& tree, uint32_t index, const auto& holds) {
  for (uint32_t scope = index;; scope = tree.nodes[scope].parent) {
    const auto [begin, end] = tree.nodes[scope].bindings;
    for (uint32_t i = begin; i < end; ++i) {
      if (holds(tree.bindings[i])) return &tree.bindings[i];
    }
    if (scope == 0) return nullptr;
  }
}

}

std::string_view Element::ns() const {
  return tree_->nodes[index_].name->ns;
}
std::string_view Element::name() const {
  return tree_->nodes[index_].name->local;
}
std::string_view Element::prefix() const {
  return tree_->nodes[index_].name->prefix;
}
std::string_view Element::text() const {
  return tree_->nodes[index_].text.of(tree_->text);
}

bool Element::is(std::string_view ns, std::string_view name) const {
  return this->name() == name && this->ns() == ns;
}

std::optional<std::string_view> Element::attribute(std::string_view ns, std::string_view name) const {
  const auto [begin, end] = tree_->nodes[index_].attributes;
  for (uint32_t i = begin; i < end; ++i) {
    const Tree::Attribute& found = tree_->attributes[i];
    if (found.name->local == name && found.name->ns == ns) return found.value.of(tree_->values);
  }
  return std::nullopt;
}

std::optional<std::string_view> Element::attribute(std::string_view name) const {
  return attribute({}, name);
}

std::optional<AttributeSource> Element::attribute_source(std::string_view ns, std::string_view name) const {
  const auto [begin, end] = tree_->nodes[index_].attributes;
  for (uint32_t i = begin; i < end; ++i) {
    const Tree::Attribute& found = tree_->attributes[i];
    if (found.name->local == name && found.name->ns == ns && found.written.end > 0) {
      return AttributeSource{{found.written.begin, found.written.end},
                             {found.written_value.begin, found.written_value.end}};
    }
  }
  return std::nullopt;
}

std::optional<std::string_view> Element::namespace_of(std::string_view prefix) const {
  const auto* found =
      binding_in_scope(*tree_, index_, [&](const Tree::Binding& each) { return each.prefix == prefix; });
  return found ? std::optional<std::string_view>(found->ns) : std::nullopt;
}

std::vector<std::pair<std::string_view, std::string_view>> Element::declarations() const {
  std::vector<std::pair<std::string_view, std::string_view>> declared;
  const auto [begin, end] = tree_->nodes[index_].bindings;
  for (uint32_t i = begin; i < end; ++i)
    declared.emplace_back(tree_->bindings[i].prefix, tree_->bindings[i].ns);
  return declared;
}

std::string Element::qualified_name() const {
  return prefix().empty() ? std::string(name()) : std::string(prefix()).append(":").append(name());
}

std::optional<std::string_view> Element::prefix_of(std::string_view ns) const {
  const auto* found =
      binding_in_scope(*tree_, index_, [&](const Tree::Binding& each) { return each.ns == ns; });
  return found ? std::optional<std::string_view>(found->prefix) : std::nullopt;
}

std::optional<Element> Element::parent() const {
  if (index_ == 0) return std::nullopt;
  return Element(tree_, tree_->nodes[index_].parent);
}

std::optional<Element> Element::child(std::string_view ns, std::string_view name) const {
  for (const Element candidate : children()) {
    if (candidate.is(ns, name)) return candidate;
  }
  return std::nullopt;
}

Elements Element::children() const {
  return {ElementIterator({tree_, index_ + 1}, false), descendants().end()};
}

Elements Element::descendants() const {
  return {ElementIterator({tree_, index_ + 1}, true),
          ElementIterator({tree_, tree_->nodes[index_].subtree_end}, true)};
}

ByteRange Element::range() const {
  const auto [begin, end] = tree_->nodes[index_].source;
  return {begin, end};
}

ByteRange Element::start_tag() const {
  const Tree::Node& node = tree_->nodes[index_];
  return {node.source.begin, node.start_tag_end};
}

std::optional<ByteRange> Element::content() const {
  const Tree::Node& node = tree_->nodes[index_];
  if (node.start_tag_end == node.source.end) return std::nullopt;
  return ByteRange{node.start_tag_end, node.end_tag_begin};
}

void ElementIterator::skip_subtree() {
  at_.index_ = at_.tree_->nodes[at_.index_].subtree_end;
}

ElementIterator& ElementIterator::operator++() {
  if (descends_) {
    ++at_.index_;
  } else {
    skip_subtree();
  }
  return *this;
}

ElementIterator ElementIterator::operator++(int) {
  const ElementIterator before = *this;
  ++*this;
  return before;
}

Splice append_to(std::string_view source, Element element, std::string markup) {
  if (const auto content = element.content()) return {{content->end, content->end}, std::move(markup)};
  const ByteRange tag = element.start_tag();
  const size_t slash = source.rfind('/', tag.end);
  return {{slash, tag.end},
          std::string(">").append(markup).append("</").append(element.qualified_name()).append(">")};
}

std::optional<std::string> spliced(std::string_view source, std::vector<Splice> splices) {
  // An insertion goes before a replacement that starts at the same place.
  std::ranges::stable_sort(
      splices, {}, [](const Splice& splice) { return std::pair(splice.range.begin, splice.range.end); });
  std::string result;
  size_t copied = 0;
  for (const Splice& splice : splices) {
    if (splice.range.begin < copied) return std::nullopt;
    result.append(source.substr(copied, splice.range.begin - copied)).append(splice.markup);
    copied = splice.range.end;
  }
  return result.append(source.substr(copied));
}

std::string escape(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\t':
      case '\n':
      case '\r': escaped += c; break;
      default:
        if (static_cast<unsigned char>(c) >= ' ') escaped += c;
        if (escaped.ends_with("\uFFFE") || escaped.ends_with("\uFFFF")) {
          escaped.resize(escaped.size() - 3);
        }
    }
  }
  return escaped;
}

}
