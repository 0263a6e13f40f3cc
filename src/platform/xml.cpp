#include "platform/xml.h"

#include <expat.h>

#include <climits>
#include <deque>
#include <exception>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/scope.h"

namespace quelmor::xml {

struct Tree {
  // Offsets into the source, a text pool or one of the arrays below.
  struct Slice {
    uint32_t begin = 0;
    uint32_t end = 0;

    std::string_view of(std::string_view pool) const { return pool.substr(begin, end - begin); }
  };
  struct Name {
    std::string expanded;  // as expat reports it; the three views point into it
    std::string_view ns, local, prefix;
  };
  struct Attribute {
    const Name* name;
    Slice value;
  };
  struct Binding {
    std::string prefix, ns;
  };
  struct Node {
    const Name* name;
    uint32_t parent;
    uint32_t subtree_end;  // the index of the first element that is not inside this one
    Slice source, text, attributes, bindings;
  };

  std::vector<Node> nodes;
  std::vector<Attribute> attributes;
  std::vector<Binding> bindings;
  std::deque<Name> names;
  std::string text;  // all character data in document order, so an element's text is one slice
  std::string values;
};

namespace {

constexpr char kNameSeparator = '\x01';  // no XML text can hold it

uint32_t size_of(const auto& container) {
  return static_cast<uint32_t>(container.size());
}

class Builder {
 public:
  explicit Builder(Tree& tree) : tree_(tree) {
    if (!parser_) throw std::bad_alloc();
    XML_Parser parser = parser_.get();
    XML_SetUserData(parser, this);
    XML_SetReturnNSTriplet(parser, XML_TRUE);
    XML_SetElementHandler(parser, call<&Builder::open>, call<&Builder::close>);
    XML_SetCharacterDataHandler(parser, call<&Builder::add_text>);
    XML_SetStartNamespaceDeclHandler(parser, call<&Builder::bind>);
    XML_SetStartDoctypeDeclHandler(parser, call<&Builder::refuse_doctype>);
  }

  bool parse(std::string_view source) {
    if (source.size() > INT_MAX) return false;
    const auto status = XML_Parse(parser_.get(), source.data(), static_cast<int>(source.size()), XML_TRUE);
    if (failure_) std::rethrow_exception(failure_);
    return status == XML_STATUS_OK;
  }

 private:
  // Exceptions must not unwind through expat's C frames.
  template <auto handler, typename... Args>
  static void call(void* builder, Args... args) {
    auto& self = *static_cast<Builder*>(builder);
    if (self.failure_) return;
    try {
      (self.*handler)(args...);
    } catch (...) {
      self.failure_ = std::current_exception();
      self.stop();
    }
  }

  void open(const char* name, const char** attributes) {
    Tree::Node node{};
    node.name = intern(name);
    node.parent = current_;
    node.source.begin = position();
    node.text.begin = size_of(tree_.text);
    node.bindings = {tree_.nodes.empty() ? 0 : tree_.nodes.back().bindings.end, size_of(tree_.bindings)};
    node.attributes.begin = size_of(tree_.attributes);
    for (; *attributes; attributes += 2) {
      const uint32_t begin = size_of(tree_.values);
      tree_.values += attributes[1];
      tree_.attributes.push_back({intern(attributes[0]), {begin, size_of(tree_.values)}});
    }
    node.attributes.end = size_of(tree_.attributes);
    current_ = size_of(tree_.nodes);
    tree_.nodes.push_back(node);
  }

  void close(const char*) {
    Tree::Node& node = tree_.nodes[current_];
    node.subtree_end = size_of(tree_.nodes);
    node.source.end = position() + static_cast<uint32_t>(XML_GetCurrentByteCount(parser_.get()));
    node.text.end = size_of(tree_.text);
    current_ = node.parent;
  }

  void add_text(const char* text, int size) { tree_.text.append(text, static_cast<size_t>(size)); }

  void bind(const char* prefix, const char* ns) {
    tree_.bindings.push_back({prefix ? prefix : "", ns ? ns : ""});
  }

  void refuse_doctype(const char*, const char*, const char*, int) { stop(); }

  void stop() { XML_StopParser(parser_.get(), XML_FALSE); }

  uint32_t position() const { return static_cast<uint32_t>(XML_GetCurrentByteIndex(parser_.get())); }

  // An expanded name is "local", "ns|local" or "ns|local|prefix".
  const Tree::Name* intern(std::string_view expanded) {
    if (const auto known = names_.find(expanded); known != names_.end()) return known->second;
    Tree::Name& name = tree_.names.emplace_back();
    name.local = name.expanded = expanded;
    if (const auto cut = name.local.find(kNameSeparator); cut != std::string_view::npos) {
      name.ns = name.local.substr(0, cut);
      name.local.remove_prefix(cut + 1);
    }
    if (const auto cut = name.local.find(kNameSeparator); cut != std::string_view::npos) {
      name.prefix = name.local.substr(cut + 1);
      name.local = name.local.substr(0, cut);
    }
    return names_[name.expanded] = &name;
  }

  Tree& tree_;
  Handle<XML_ParserStruct, XML_ParserFree> parser_{XML_ParserCreateNS("UTF-8", kNameSeparator)};
  std::unordered_map<std::string_view, const Tree::Name*> names_;
  uint32_t current_ = 0;
  std::exception_ptr failure_;
};

}

std::optional<Document> Document::parse(std::string_view source) {
  auto tree = std::make_shared<Tree>();
  if (!Builder(*tree).parse(source)) return std::nullopt;
  return Document(std::move(tree));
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
