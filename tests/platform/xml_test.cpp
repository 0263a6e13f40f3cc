/*
 * Parses small documents and checks what the element tree says about names, namespaces and text,
 * and where each part stands in the source. Positions are byte ranges into the original string, so
 * the tests cut them out and compare the text. Edits are built from the same ranges and applied
 * with spliced, which leaves the rest of the source as it was written.
 */
#include "platform/xml.h"

#include <gtest/gtest.h>

namespace quelmor::xml {
namespace {

std::string names(Elements elements) {
  std::string joined;
  for (const Element element : elements) joined += element.name();
  return joined;
}

TEST(Xml, KeepsNamespacesTextAndByteRanges) {
  const std::string source =
      "\uFEFF<w:a xmlns:w='urn:w'>é<w:b w:k='1' k='&lt;2'> x&amp;<c xmlns='urn:c'/></w:b ><d/></w:a>";
  const auto document = Document::parse(source);
  ASSERT_TRUE(document);
  const auto markup = [&](Element e) {
    return source.substr(e.range().begin, e.range().end - e.range().begin);
  };
  const Element a = document->root(), b = *a.child("urn:w", "b"), c = *b.child("urn:c", "c");

  EXPECT_EQ(names(a.children()), "bd");
  EXPECT_EQ(names(a.descendants()), "bcd");
  EXPECT_EQ(c.parent(), b);
  EXPECT_FALSE(a.parent());
  // Text is gathered from nested elements too: "é" is a's own, " x&" comes from b, with the entity
  // resolved.
  EXPECT_EQ(a.text(), "é x&");
  EXPECT_EQ(b.attribute("urn:w", "k"), "1");
  EXPECT_EQ(b.attribute("k"), "<2");
  EXPECT_EQ(b.prefix(), "w");
  // The empty prefix stands for the default namespace. It is declared on c itself, so b has no
  // prefix for it.
  EXPECT_EQ(c.prefix_of("urn:w"), "w");
  EXPECT_EQ(c.prefix_of("urn:c"), "");
  EXPECT_FALSE(b.prefix_of("urn:c"));
  // The byte order mark takes three bytes in UTF-8. Ranges count them, so the root begins at byte
  // 3.
  EXPECT_EQ(markup(a), source.substr(3));
  EXPECT_EQ(markup(b), "<w:b w:k='1' k='&lt;2'> x&amp;<c xmlns='urn:c'/></w:b >");
  EXPECT_EQ(markup(c), "<c xmlns='urn:c'/>");
}

TEST(Xml, TellsWhereTagsAndAttributesAreWritten) {
  const std::string source =
      "<w:a xmlns:w='urn:w'\n  w:k = \"&amp;1\" xmlns=\"urn:d\"\tk='2'><w:b  w:v='x'  /><e>t</e ></w:a>";
  const auto document = Document::parse(source);
  ASSERT_TRUE(document);
  const auto at = [&](ByteRange range) { return source.substr(range.begin, range.end - range.begin); };
  const Element a = document->root(), b = *a.child("urn:w", "b"), e = *a.child("urn:d", "e");

  // The whole range takes in the white space before the attribute, so cutting it leaves no gap.
  // The value's range leaves out the quotes and keeps entities as written.
  EXPECT_EQ(at(a.attribute_source("urn:w", "k")->whole), "\n  w:k = \"&amp;1\"");
  EXPECT_EQ(at(a.attribute_source("urn:w", "k")->value), "&amp;1");
  EXPECT_EQ(at(a.attribute_source("", "k")->whole), "\tk='2'");
  EXPECT_EQ(at(b.attribute_source("urn:w", "v")->value), "x");
  EXPECT_FALSE(a.attribute_source("", "xmlns"));

  EXPECT_EQ(at(b.start_tag()), "<w:b  w:v='x'  />");
  EXPECT_FALSE(b.content());
  EXPECT_EQ(at(*e.content()), "t");
  EXPECT_EQ(at(*a.content()), "<w:b  w:v='x'  /><e>t</e >");
  EXPECT_EQ(e.namespace_of(""), "urn:d");
  EXPECT_EQ(b.namespace_of("w"), "urn:w");
  EXPECT_FALSE(b.namespace_of("x"));
  EXPECT_EQ(b.qualified_name(), "w:b");
  EXPECT_EQ(e.qualified_name(), "e");

  // The edits need not come in source order: the attribute removed last stands before both
  // elements. Appending to the self-closing b has to open it up and write an end tag with its
  // prefix.
  EXPECT_EQ(spliced(source, {append_to(source, b, "<w:c/>"),
                             append_to(source, e, "u"),
                             {a.attribute_source("", "k")->whole, ""}}),
            "<w:a xmlns:w='urn:w'\n  w:k = \"&amp;1\" xmlns=\"urn:d\"><w:b  w:v='x'  ><w:c/></w:b><e>tu</e "
            "></w:a>");
  EXPECT_FALSE(spliced(source, {{b.range(), ""}, {b.start_tag(), ""}})) << "overlapping";
}

TEST(Xml, RefusesDocumentTypesAndBrokenMarkup) {
  // Among these are an empty source, a prefix that is never declared, and a byte that is not
  // UTF-8.
  for (const char* source : {"<!DOCTYPE a><a/>", "<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>", "", "<a><b></a>",
                             "<w:a/>", "<a>\xFF</a>"}) {
    EXPECT_FALSE(Document::parse(source)) << source;
  }
}

TEST(Xml, SurvivesAnyDepth) {
  // One level of recursion per element could exhaust the stack at this depth, be it in parsing,
  // walking or destroying the tree.
  constexpr int kDepth = 300'000;
  std::string source;
  for (int i = 0; i < kDepth; ++i) source += "<a>";
  for (int i = 0; i < kDepth; ++i) source += "</a>";
  const auto document = Document::parse(source);
  EXPECT_EQ(std::ranges::distance(document->root().descendants()), kDepth - 1);
}

TEST(Xml, EscapesMarkupAndDropsWhatXmlCannotHold) {
  // XML 1.0 has no way to hold U+0001 or U+FFFF, so they vanish. The tab and the apostrophe stay
  // as they are.
  EXPECT_EQ(escape("<é & \"b\">\t\x01\uFFFF'"), "&lt;é &amp; &quot;b&quot;&gt;\t'");
}

}
}
