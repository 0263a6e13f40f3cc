// How a parsed document lies in memory. For the XML module's own files alone.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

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
    Slice written;        // in the source: from the blank before the name to past the closing quote
    Slice written_value;  // in the source: between the quotes, entities as written
  };
  struct Binding {
    std::string prefix, ns;
  };
  struct Node {
    const Name* name;
    uint32_t parent;
    uint32_t subtree_end;                   // the index of the first element that is not inside this one
    uint32_t start_tag_end, end_tag_begin;  // equal to the ends of `source` for an empty-element tag
    Slice source, text, attributes, bindings;
  };

  std::vector<Node> nodes;
  std::vector<Attribute> attributes;
  std::vector<Binding> bindings;
  std::deque<Name> names;
  std::string text;  // all character data in document order, so an element's text is one slice
  std::string values;
};

// Fills an empty tree; false when the source is not well-formed or holds a document type declaration.
bool build(Tree& tree, std::string_view source);

}
