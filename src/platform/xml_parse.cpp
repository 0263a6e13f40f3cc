// The tree of xml.h, built from the events of expat.
#include <expat.h>

#include <climits>
#include <exception>
#include <unordered_map>
#include <utility>

#include "base/scope.h"
#include "platform/xml.h"
#include "platform/xml_tree.h"

namespace quelmor::xml {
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
    source_ = source;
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
      tree_.attributes.push_back({intern(attributes[0]), {begin, size_of(tree_.values)}, {}, {}});
    }
    node.attributes.end = size_of(tree_.attributes);
    node.start_tag_end = node.source.begin + static_cast<uint32_t>(XML_GetCurrentByteCount(parser_.get()));
    locate_attributes(node);
    current_ = size_of(tree_.nodes);
    tree_.nodes.push_back(node);
  }

  void close(const char*) {
    Tree::Node& node = tree_.nodes[current_];
    node.subtree_end = size_of(tree_.nodes);
    node.end_tag_begin = position();
    node.source.end = position() + static_cast<uint32_t>(XML_GetCurrentByteCount(parser_.get()));
    node.text.end = size_of(tree_.text);
    current_ = node.parent;
  }

  // Expat gives the attributes in the order written, less the namespace declarations, but not where they
  // stand; a start tag that expat has accepted is simple to read again for that.
  void locate_attributes(const Tree::Node& node) {
    const std::string_view tag = source_.substr(node.source.begin, node.start_tag_end - node.source.begin);
    constexpr std::string_view kBlanks = " \t\r\n";
    uint32_t attribute = node.attributes.begin;
    size_t at = tag.find_first_of(kBlanks);
    while (at != tag.npos && attribute < node.attributes.end) {
      const size_t blank = at;
      const size_t name = tag.find_first_not_of(kBlanks, at);
      const size_t equals = tag.find('=', name);
      const size_t open = tag.find_first_of("\"'", equals);
      if (name == tag.npos || equals == tag.npos || open == tag.npos) return;
      const size_t close = tag.find(tag[open], open + 1);
      if (close == tag.npos) return;
      const std::string_view written = tag.substr(name, equals - name);
      if (written.substr(0, written.find_first_of(kBlanks)) != "xmlns" && !written.starts_with("xmlns:")) {
        const auto offset = [&](size_t in_tag) { return node.source.begin + static_cast<uint32_t>(in_tag); };
        Tree::Attribute& found = tree_.attributes[attribute++];
        found.written = {offset(blank), offset(close + 1)};
        found.written_value = {offset(open + 1), offset(close)};
      }
      at = close + 1;
    }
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
  std::string_view source_;
  Handle<XML_ParserStruct, XML_ParserFree> parser_{XML_ParserCreateNS("UTF-8", kNameSeparator)};
  std::unordered_map<std::string_view, const Tree::Name*> names_;
  uint32_t current_ = 0;
  std::exception_ptr failure_;
};

}

bool build(Tree& tree, std::string_view source) {
  return Builder(tree).parse(source);
}

std::optional<Document> Document::parse(std::string_view source) {
  auto tree = std::make_shared<Tree>();
  if (!build(*tree, source)) return std::nullopt;
  return Document(std::move(tree));
}

}
