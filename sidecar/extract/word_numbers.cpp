/*
 * Works out the label that Word would show before each numbered paragraph. The constructor turns
 * the numbering and styles parts into maps of lists, instances and styles, which then stay
 * unchanged and are shared with the objects `anew` makes. `next` finds a paragraph's instance and
 * level, from itself or its styles, follows the instance to its list, steps that level's counter
 * and fills the level's text pattern with the counts. The counters live in the object and move
 * with each numbered paragraph, so each must be passed once.
 */
#include "extract/word_numbers.h"

#include <algorithm>

#include "base/text.h"
#include "base/utf8.h"

namespace quelmor::sidecar {

namespace {

// Deeper than this, a chain of styles or list links is taken to loop.
constexpr int kMaxLinks = 16;
// Word starts a list at no higher number; a file that asks for more is held to it.
constexpr int kHighestStart = 32767;
// Beyond these, letters, marks and Roman numerals would grow without bound, and decimals are shown.
constexpr int kMostLetters = 26 * 10;
constexpr int kMostRoman = 3999;

struct Level {
  int start = 1;
  std::string format = "decimal";
  std::string text;
  std::optional<int> restart_after;  // 1-based; 0 never restarts; none restarts after any level above
  bool legal = false;                // every level shown in decimal
  std::string suffix = "tab";
  std::string style;  // a paragraph style that takes this level
};

struct List {
  std::array<std::optional<Level>, 9> levels;
  std::string style_link;  // the numbering style whose list this one stands for
};

// A start or a whole level set here goes before the list's own, and having either gives the
// instance counters of its own in `next`.
struct Instance {
  std::string list;
  std::map<size_t, int> starts;      // levels restarted by this instance
  std::map<size_t, Level> replaced;  // levels defined anew by this instance
};

// Instance and level stay empty when the style doesn't give them, so that `next` can look further
// along `based_on`.
struct Style {
  std::string based_on;
  std::optional<std::string> instance;
  std::optional<size_t> level;
};

std::optional<std::string> attribute(xml::Element element, std::string_view name) {
  const auto found = element.attribute(element.ns(), name);
  return found ? std::optional<std::string>(*found) : std::nullopt;
}

std::optional<std::string> value(std::optional<xml::Element> element) {
  return element ? attribute(*element, "val") : std::nullopt;
}

std::optional<xml::Element> child(std::optional<xml::Element> parent, std::string_view name) {
  return parent ? child_of(*parent, name) : std::nullopt;
}

template <class Number>
std::optional<Number> number(std::optional<std::string> text) {
  return text ? text::to_number<Number>(*text) : std::nullopt;
}

// -3 becomes 0 and 40000 becomes 32767; a missing number stays empty for the caller to decide.
std::optional<int> start_number(std::optional<xml::Element> element) {
  const auto start = number<int>(value(element));
  return start ? std::optional(std::clamp(*start, 0, kHighestStart)) : std::nullopt;
}

std::optional<xml::Document> linked_part(const OfficeFile& file, const std::string& main_part,
                                         std::string_view type) {
  for (const OfficeFile::Link& link : file.links(main_part)) {
    if (link.type == type) return file.parse(link.part);
  }
  return std::nullopt;
}

Level read_level(xml::Element source) {
  Level level;
  level.start = start_number(child_of(source, "start")).value_or(1);
  level.format = value(child_of(source, "numFmt")).value_or("decimal");
  level.text = value(child_of(source, "lvlText")).value_or("");
  level.restart_after = number<int>(value(child_of(source, "lvlRestart")));
  const auto legal = value(child_of(source, "isLgl"));
  // The element alone turns this on; a value of "0" or "false" turns it off again.
  level.legal = child_of(source, "isLgl") && legal.value_or("1") != "0" && legal != "false";
  level.suffix = value(child_of(source, "suff")).value_or("tab");
  level.style = value(child_of(source, "pStyle")).value_or("");
  return level;
}

// Indexes from the file go straight into arrays of nine, so 9 and above are dropped here.
std::optional<size_t> level_index(std::optional<size_t> index) {
  return index && *index < 9 ? index : std::nullopt;
}

// Takes off the largest worth that still fits, again and again: 1994 gives m, cm, xc, iv. The
// table must stay in falling order. Zero would give an empty string, and `formatted` keeps it out.
std::string roman(int n, bool upper) {
  static constexpr std::pair<int, const char*> kNumerals[] = {
      {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
      {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
  std::string out;
  for (const auto& [worth, numeral] : kNumerals) {
    for (; n >= worth; n -= worth) out += numeral;
  }
  return upper ? text::ascii_upper(out) : out;
}

// Word's letters run a to z, then aa to zz, then aaa.
std::string letters(int n, bool upper) {
  // Needs n of at least 1. For 28, 27 % 26 is 1, the letter b, and 27 / 26 + 1 is 2, so the result
  // is "bb".
  const char letter = static_cast<char>((upper ? 'A' : 'a') + (n - 1) % 26);
  return std::string(static_cast<size_t>((n - 1) / 26 + 1), letter);
}

std::string ordinal_suffix(int n) {
  // The teens go first, whatever the hundred: 112th, but 121st and 122nd.
  if (n % 100 >= 11 && n % 100 <= 13) return "th";
  switch (n % 10) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
  }
}

std::string formatted(int n, std::string_view format) {
  if (format == "none") return "";
  if (format == "decimalZero") return n < 10 ? "0" + std::to_string(n) : std::to_string(n);
  // A list may start at 0, which has no letter, Roman numeral or mark, and the sums below use n -
  // 1. So it is shown as a digit.
  if (n <= 0) return std::to_string(n);
  if (format == "upperRoman" || format == "lowerRoman") {
    return n <= kMostRoman ? roman(n, format == "upperRoman") : std::to_string(n);
  }
  if (format == "upperLetter" || format == "lowerLetter") {
    return n <= kMostLetters ? letters(n, format == "upperLetter") : std::to_string(n);
  }
  if (format == "ordinal") return std::to_string(n) + ordinal_suffix(n);
  // The circled numbers that begin at U+2460 run on to 20 at U+2473; 21 falls through to plain
  // decimals.
  if (format == "decimalEnclosedCircle" && n <= 20) {
    std::string circled;
    text::append(circled, static_cast<char32_t>(0x2460 + n - 1));
    return circled;
  }
  if (format == "chicago" && n <= kMostLetters) {
    static constexpr const char* kMarks[] = {"*", "†", "‡", "§"};
    std::string mark;
    // Each round of four marks adds one repeat: 4 gives "§", 5 gives "**" and 10 gives "†††".
    for (int i = 0; i <= (n - 1) / 4; ++i) mark += kMarks[(n - 1) % 4];
    return mark;
  }
  return std::to_string(n);
}

}

struct ListNumbers::Definitions {
  std::map<std::string, List, std::less<>> lists;
  std::map<std::string, Instance, std::less<>> instances;
  std::map<std::string, Style, std::less<>> styles;

  void read_numbering(xml::Element root) {
    for (const xml::Element element : root.children()) {
      if (element.name() == "abstractNum") {
        List& list = lists[attribute(element, "abstractNumId").value_or("")];
        list.style_link = value(child_of(element, "numStyleLink")).value_or("");
        for (const xml::Element level : element.children()) {
          const auto index = level_index(number<size_t>(attribute(level, "ilvl")));
          if (level.name() == "lvl" && index) list.levels[*index] = read_level(level);
        }
      } else if (element.name() == "num") {
        Instance& instance = instances[attribute(element, "numId").value_or("")];
        instance.list = value(child_of(element, "abstractNumId")).value_or("");
        for (const xml::Element override : element.children()) {
          const auto index = level_index(number<size_t>(attribute(override, "ilvl")));
          if (override.name() != "lvlOverride" || !index) continue;
          // One override may hold both a start and a level; `next` then prefers this start to the
          // one inside the level.
          if (const auto start = start_number(child_of(override, "startOverride"))) {
            instance.starts[*index] = *start;
          }
          if (const auto level = child_of(override, "lvl")) instance.replaced[*index] = read_level(*level);
        }
      }
    }
  }

  void read_styles(xml::Element root) {
    for (const xml::Element element : root.children()) {
      if (element.name() != "style") continue;
      Style& style = styles[attribute(element, "styleId").value_or("")];
      style.based_on = value(child_of(element, "basedOn")).value_or("");
      const auto numbered = child(child_of(element, "pPr"), "numPr");
      style.instance = value(child(numbered, "numId"));
      style.level = level_index(number<size_t>(value(child(numbered, "ilvl"))));
    }
  }

  // The list that holds the levels of an instance, through the numbering styles that stand for one.
  const List* list_of(const Instance& instance) const {
    std::string id = instance.list;
    // Each turn goes from a list to its numbering style, to that style's instance, to that
    // instance's list. If the style or its instance can't be found, the list reached so far is
    // used. An unknown list id, or sixteen turns without an end, gives null, and the paragraph
    // gets no number.
    for (int link = 0; link < kMaxLinks; ++link) {
      const auto list = lists.find(id);
      if (list == lists.end()) return nullptr;
      if (list->second.style_link.empty()) return &list->second;
      const auto style = styles.find(list->second.style_link);
      if (style == styles.end() || !style->second.instance) return &list->second;
      const auto linked = instances.find(*style->second.instance);
      if (linked == instances.end()) return &list->second;
      id = linked->second.list;
    }
    return nullptr;
  }
};

ListNumbers::ListNumbers(std::shared_ptr<const Definitions> definitions)
    : definitions_(std::move(definitions)) {}

ListNumbers::ListNumbers(const OfficeFile& file, const std::string& main_part) {
  auto definitions = std::make_shared<Definitions>();
  // Styles matter here only for the numbering they point to, so without a numbering part they
  // aren't parsed.
  if (const auto numbering = linked_part(file, main_part, "numbering")) {
    definitions->read_numbering(numbering->root());
    if (const auto styles = linked_part(file, main_part, "styles")) definitions->read_styles(styles->root());
  }
  definitions_ = std::move(definitions);
}

// Only the definitions are handed on; the new object's counters begin empty.
ListNumbers ListNumbers::anew() const {
  return ListNumbers(definitions_);
}

std::string ListNumbers::next(xml::Element paragraph) {
  const Definitions& definitions = *definitions_;
  const auto properties = child_of(paragraph, "pPr");
  const auto numbered = child(properties, "numPr");
  const std::string style_id = value(child(properties, "pStyle")).value_or("");

  // The paragraph's own numbering, else that of its style or the styles the style is based on.
  std::optional<std::string> instance_id = value(child(numbered, "numId"));
  std::optional<size_t> index = level_index(number<size_t>(value(child(numbered, "ilvl"))));
  std::string_view style_name = style_id;
  for (int link = 0; link < kMaxLinks && (!instance_id || !index) && !style_name.empty(); ++link) {
    const auto style = definitions.styles.find(style_name);
    if (style == definitions.styles.end()) break;
    if (!instance_id) instance_id = style->second.instance;
    // A style's level holds only for that style's instance: a paragraph with numId 5 of its own
    // takes no level from a style with numId 7. While no instance is known, both sides are empty
    // and equal, so a style that gives just a level still sets it, and the instance can come from
    // a style it is based on.
    if (!index && instance_id == style->second.instance) index = style->second.level;
    style_name = style->second.based_on;
  }
  if (!instance_id) return "";
  const auto instance = definitions.instances.find(*instance_id);
  if (instance == definitions.instances.end()) return "";  // numId 0 among them: numbering taken off
  const List* list = definitions.list_of(instance->second);
  if (!list) return "";
  // With no level given, the list's level that names the paragraph's own style is taken, the last
  // one if several do, else the first level.
  if (!index) {
    index = 0;
    for (size_t i = 0; i < kLevels; ++i) {
      if (list->levels[i] && !style_id.empty() && list->levels[i]->style == style_id) index = i;
    }
  }

  const auto level_at = [&](size_t i) -> Level {
    const auto replaced = instance->second.replaced.find(i);
    if (replaced != instance->second.replaced.end()) return replaced->second;
    return list->levels[i].value_or(Level{});
  };
  const auto start_at = [&](size_t i) {
    const auto restarted = instance->second.starts.find(i);
    return restarted != instance->second.starts.end() ? restarted->second : level_at(i).start;
  };

  // Instances of one list count on together, unless an instance starts its levels anew.
  const bool own_count = !instance->second.starts.empty() || !instance->second.replaced.empty();
  // The prefixes keep instance 3 and list 3 apart in the one map.
  Counters& counters = counters_[own_count ? "instance " + *instance_id : "list " + instance->second.list];
  // An empty counter takes the start itself, so a list that starts at 5 shows 5 and then 6.
  counters[*index] = counters[*index] ? *counters[*index] + 1 : start_at(*index);
  // Counting a level clears the deeper ones that restart after it. If the level at index 2 has
  // `restart_after` 1, a paragraph at index 0 clears it (0 < 1), but one at index 1 lets it count
  // on.
  for (size_t deeper = *index + 1; deeper < kLevels; ++deeper) {
    const std::optional<int> after = level_at(deeper).restart_after;
    if (!after || (*after != 0 && static_cast<int>(*index) < *after)) counters[deeper].reset();
  }

  const Level shown = level_at(*index);
  // This comes after the counting, so that a bullet still restarts the levels below it.
  if (shown.format == "bullet") return "";
  std::string label;
  // "%1.%2)" with counts 4 and 2, the second in lowerLetter, gives "4.b)". A % without a digit
  // from 1 to 9 after it is copied as it stands.
  for (size_t at = 0; at < shown.text.size(); ++at) {
    const char digit = at + 1 < shown.text.size() ? shown.text[at + 1] : '\0';
    if (shown.text[at] != '%' || digit < '1' || digit > '9') {
      label += shown.text[at];
      continue;
    }
    const auto of = static_cast<size_t>(digit - '1');
    const Level counted = level_at(of);
    // A level not counted yet shows its start, but its counter stays empty: if a list with starts
    // of 1 opens on the second level, "%1.%2" reads 1.1, and the next paragraph on the top level
    // is still 1.
    label += formatted(counters[of].value_or(start_at(of)), shown.legal ? "decimal" : counted.format);
    ++at;
  }
  if (label.empty()) return "";
  return shown.suffix == "nothing" ? label : label + " ";
}

}
