#include "platform/xml.h"

#include "platform/xml_tree.h"

namespace quelmor::xml {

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

std::optional<std::string_view> Element::prefix_of(std::string_view ns) const {
  for (std::optional scope = *this; scope; scope = scope->parent()) {
    const auto [begin, end] = tree_->nodes[scope->index_].bindings;
    for (uint32_t i = begin; i < end; ++i) {
      if (tree_->bindings[i].ns == ns) return tree_->bindings[i].prefix;
    }
  }
  return std::nullopt;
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
