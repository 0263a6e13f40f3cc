/*
 * Reads and writes JSON through small described records and compares the exact text. The record
 * cases go through reread, which gives the text written back on success and the reason on failure,
 * so one table of strings covers both outcomes. Order holds the field rules, while Opened and
 * Ordered add tags by which a variant picks its alternative. The last test also compares direct
 * writing with writing by way of a tree.
 */
#include "base/json.h"

#include "support/expect.h"

namespace quelmor {
namespace {

enum class Size { Small, Large };
// The words carry no enumerator beside them, so their order has to follow that of Size.
constexpr auto words_of(Size) {
  return std::array{"small", "large"};
}

struct Order {
  std::string name;
  uint8_t count = 0;
  std::optional<Size> size;
  // The JSON key is "default", without the underscore, as C++ reserves that word.
  bool default_ = true;
  std::vector<float> weights;

  // Lets the input leave out "default". count is not listed, so it stays required although it has
  // an initializer.
  static constexpr std::array json_defaulted{"default_"};
  static constexpr std::array json_omit_empty{"weights"};
};
BOOST_DESCRIBE_STRUCT(Order, (), (name, count, size, default_, weights))

struct Opened {
  std::optional<int> at;

  static constexpr json::Tag json_tag{"kind", "opened"};
  // Without this an empty optional is left out when written, as size is in Order; here it appears
  // as "at":null.
  static constexpr std::array json_keep_null{"at"};
};
BOOST_DESCRIBE_STRUCT(Opened, (), (at))

struct Ordered : Order {
  static constexpr json::Tag json_tag{"kind", "ordered"};
};
BOOST_DESCRIBE_STRUCT(Ordered, (Order), ())

template <class T>
std::string reread(std::string_view text) {
  try {
    return json::write(json::read<T>(text));
  } catch (const json::Error& error) {
    return error.reason;
  }
}

TEST(Json, RecordsAreReadStrictlyAndWrittenInOrder) {
  // For the uint8_t count, 255 is the last value accepted; 256, -1 and 1.0 are refused. An array
  // fills the members in described order and may stop once the rest can be absent, so ["a",1] is
  // enough and a sixth item is too many.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"({"count":255,"other":[{}],"name":"a","size":null})", R"({"name":"a","count":255,"default":true})"},
      {R"(["a",1,"large",false,[0.1,2]])",
       R"({"name":"a","count":1,"size":"large","default":false,"weights":[0.1,2.0]})"},
      {R"({"name":"a"})", "count: missing"},
      {R"({"name":"a","count":256})", "count: expected an integer within range"},
      {R"({"name":"a","count":-1})", "count: expected an integer within range"},
      {R"({"name":"a","count":1.0})", "count: expected an integer within range"},
      {R"({"name":null,"count":1})", "name: expected a string"},
      {R"({"name":"a","count":1,"default":null})", "default: expected true or false"},
      {R"({"name":"a","count":1,"name":"b"})", "name: given twice"},
      {R"({"name":"a","count":1,"size":"Large"})", R"(size: expected one of "small" "large")"},
      {R"(["a",1])", R"({"name":"a","count":1,"default":true})"},
      {R"(["a",1,"small"])", R"({"name":"a","count":1,"size":"small","default":true})"},
      {R"(["a"])", "count: missing"},
      {R"(["a",1,null,true,[],0])", "expected fewer items"},
      {R"("a")", "expected an object"},
  };
  for (const auto& [text, result] : cases) EXPECT_EQ(reread<Order>(text), result) << text;
}

TEST(Json, ATagTellsTheRecordsOfAVariantApart) {
  using Event = std::variant<Opened, Ordered>;
  EXPECT_EQ(reread<Event>(R"({"kind":"opened"})"), R"({"kind":"opened","at":null})");
  // The tag may come after the other members in the input, but is written first.
  EXPECT_EQ(reread<Event>(R"({"name":"a","count":1,"kind":"ordered"})"),
            R"({"kind":"ordered","name":"a","count":1,"default":true})");
  EXPECT_EQ(reread<Event>(R"({"kind":"closed"})"), "expected a known kind");
}

TEST(Json, HostileTextIsRefused) {
  using namespace std::string_literals;
  // The s suffix keeps the zero byte and the x behind it; as a plain C string that case would end
  // at {} and be valid.
  for (const std::string& text :
       {""s, "{} x"s, "{}\0x"s, "\"\xFF\""s, R"("\ud800")"s, "1e999"s, std::string(1'000'000, '[')}) {
    EXPECT_THROW(json::parse(text), json::Error) << text.substr(0, 20);
  }
}

TEST(Json, WrittenFormsAreExact) {
  EXPECT_EQ(json::write("é\n\"\\/\x1F\x7F\xFF"), "\"é\\n\\\"\\\\/\\u001f\x7F\uFFFD\"");
  // Long texts are looked at eight bytes at a time: what needs escaping or repair anywhere in them is found.
  const std::pair<std::string_view, std::string_view> texts[] = {
      {"eight by eight, and no escape at all", R"("eight by eight, and no escape at all")"},
      {"12345678\x1F", R"("12345678\u001f")"},
      {"1234567\"12345678\\1234567\t", R"("1234567\"12345678\\1234567\t")"},
      {"\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F ~", "\"\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F ~\""},
      {"Köln, Łódź and Zürich \"", R"("Köln, Łódź and Zürich \"")"},
      {"a long plain start, then \xC3", R"("a long plain start, then �")"},
      {"Köln, then a bad byte: \xFF.", R"("Köln, then a bad byte: �.")"},
  };
  for (const auto& [text, written] : texts) EXPECT_EQ(json::write(text), written) << text;
  EXPECT_EQ(json::write(std::vector<int64_t>{INT64_MIN, 0, -1}), "[-9223372036854775808,0,-1]");
  EXPECT_EQ(json::write(std::vector<uint64_t>{UINT64_MAX}), "[18446744073709551615]");
  // Passing through a double would round the first number up to 18446744073709551616.
  EXPECT_EQ(reread<json::Value>("[18446744073709551615,-9223372036854775808]"),
            "[18446744073709551615,-9223372036854775808]");
  EXPECT_EQ(json::dump_pretty(json::parse(R"({"a":[1,{}],"b":[]})")),
            "{\n  \"a\": [\n    1,\n    {}\n  ],\n  \"b\": []\n}");

  // Written straight, a record reads as its tree does.
  const Ordered order{{"b\"\xFF", 7, Size::Small, false, {0.1f, 1e30f, NAN}}};
  const std::map<std::string, std::vector<std::optional<Ordered>>> nested{{"x", {order, std::nullopt}},
                                                                          {"y", {}}};
  EXPECT_EQ(json::write(nested), json::dump(json::encode(nested)));
  const std::variant<Opened, Ordered> event = Opened{};
  EXPECT_EQ(json::write(std::vector{event, decltype(event)(order)}),
            json::dump(json::encode(std::vector{event, decltype(event)(order)})));
}

}
}
