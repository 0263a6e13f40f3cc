/*
 * Turns the running lines of all pages into one head for each distinct line. Lines are grouped by
 * side and by their text with the numbers masked, and rival forms of the page number are dropped
 * from each side. Within a group, each number is followed from page to page to tell a page number
 * or a page count from plain text. The group's first line then serves as the model for wording and
 * layout, with fields in place of those counters.
 */
#include "base/lists.h"
#include "base/regex.h"
#include "base/text.h"
#include "redline/rebuild/running.h"

namespace quelmor::redline::rebuild {
namespace {

namespace field = exports::field;
using Fields = std::vector<exports::Field>;

const Regex& digits() {
  static const Regex kDigits(R"(\d+)");
  return kDigits;
}

bool is_roman(const std::string& text) {
  static const Regex kRoman(R"((?i)^\s*[ivxl]{1,6}\s*$)");
  return kRoman.is_match(text);
}

// Lines on one side of the pages that differ only in their numbers.
struct Group {
  bool is_page_number() const {
    static const Regex kPageField(R"((?i)^\s*(page\s*)?#(\s*(of|/)\s*#)?\s*$|^\s*-\s*#\s*-\s*$)");
    return kPageField.is_match(key);
  }

  bool top = false;
  std::string key;
  std::vector<const Line*> lines;
};

// "Page 3  of 12" and "page 4 of 12" both give "page # of #". A lone roman number gives "#", so
// that "iv" joins the group of "12".
std::string group_key(const std::string& text) {
  if (is_roman(text)) return "#";
  return text::join(text::words(text::lower(digits().replace_all(text, "#"))), " ");
}

std::vector<Group> groups_of(Pages pages, Lines lines, const Extents& body) {
  std::vector<Group> groups;
  for (const Line& line : lines) {
    const auto extent = body.find(line.page);
    // The side is judged from the middle of the page's body text, or of the page itself where no
    // body extent is known.
    const bool top = line.y > (extent != body.end() ? extent->second.middle() : pages[line.page].height / 2);
    const std::string key = group_key(line.text());
    auto group =
        std::ranges::find_if(groups, [&](const Group& each) { return each.top == top && each.key == key; });
    if (group == groups.end()) group = groups.insert(group, {top, key});
    group->lines.push_back(&line);
  }
  return groups;
}

// A side shows the page's number once, in the form that most pages have.
void keep_commonest_page_number(std::vector<Group>& groups, bool top) {
  const auto competes = [&](const Group& group) { return group.top == top && group.is_page_number(); };
  std::string commonest;
  for (size_t most = 0; const Group& group : groups) {
    // On a tie the group met first stays. With nine lines of "#" and two of "page #", the latter
    // group goes; groups that are no page number are left alone.
    if (!competes(group) || group.lines.size() <= most) continue;
    most = group.lines.size();
    commonest = group.key;
  }
  std::erase_if(groups, [&](const Group& group) { return competes(group) && group.key != commonest; });
}

// What one of a group's numbers is from page to page.
struct Series {
  std::vector<double> values;
  std::vector<double> leads;  // over the page's index
};

std::vector<Series> series_of(const Group& group) {
  std::vector<Series> all;
  for (const Line* line : group.lines) {
    // The count runs on across a line's segments, so the nth number of each line lands in the nth
    // series. Roman lines hold no digits and add nothing.
    for (size_t nth = 0; const Segment& segment : line->segments()) {
      const std::string text = segment.text();
      for (const auto& number : digits().find_all(text)) {
        if (nth == all.size()) all.emplace_back();
        Series& series = all[nth++];
        if (const auto value = text::to_number<double>(number.text)) {
          series.values.push_back(*value);
          series.leads.push_back(*value - line->page);
        }
      }
    }
  }
  return all;
}

bool is_constant(const std::vector<double>& values) {
  return std::ranges::adjacent_find(values, std::not_equal_to()) == values.end();
}

// Nothing when the number is just text.
std::optional<exports::Field> field_for(const Series& series, std::string_view before, size_t page_count) {
  // Values 3, 4, 5 on page indices 2, 3, 4 all lead by 1, which makes a page number. A constant is
  // the page count only if it equals it and follows "of" or "/"; a year stays text.
  if (!is_constant(series.values)) {
    if (is_constant(series.leads)) return field::Page();
  } else if (lists::contains(series.values, page_count)) {
    const std::string lead_in = text::lower(text::trim_end(before));
    if (lead_in.ends_with("of") || lead_in.ends_with('/')) return field::Pages();
  }
  return std::nullopt;
}

void push(Fields& fields, std::string_view text) {
  if (text.empty()) return;
  if (fields.empty() || !std::holds_alternative<field::Text>(fields.back()))
    fields.emplace_back(field::Text());
  std::get<field::Text>(fields.back()).text += text;
}

Fields& slot_for(exports::Running& line, float middle, float page_width) {
  if (is_centred(middle, page_width)) return line.center;
  return middle < page_width / 2 ? line.left : line.right;
}

exports::Running running_of(const Group& group, Pages pages) {
  const Line& model = *group.lines.front();
  const std::vector<Series> series = series_of(group);
  exports::Running line{.size = model.size, .first = model.page == 0};
  for (size_t nth = 0; const Segment& segment : model.segments()) {
    Fields& slot = slot_for(line, segment.ink.middle(), pages[model.page].width);
    if (!slot.empty()) push(slot, " ");
    const std::string text = segment.text();
    if (is_roman(text)) {
      slot.emplace_back(field::Page());
      continue;
    }

    // How far the segment's text is already in the slot. In a document of 12 pages, "Report 3/12"
    // becomes "Report ", the page, "/" and the page count; a number that is no counter goes along
    // with the text around it.
    size_t copied = 0;
    for (const auto& number : digits().find_all(text)) {
      // In a page number's group the first number is the page and a later one the count, with no
      // need of a series, so even a single line will do. Elsewhere the series decides.
      std::optional<exports::Field> counter = nth == 0 ? exports::Field(field::Page()) : field::Pages();
      if (!group.is_page_number())
        counter = field_for(series[nth], text.substr(0, number.start), pages.size());
      ++nth;
      if (!counter) continue;
      push(slot, text.substr(copied, number.start - copied));
      slot.push_back(*counter);
      copied = number.end;
    }
    push(slot, text.substr(copied));
  }
  return line;
}

}

std::vector<Head> headers(Pages pages, Lines running_lines, const Extents& body) {
  std::vector<Group> groups = groups_of(pages, running_lines, body);
  for (const bool top : {true, false}) keep_commonest_page_number(groups, top);
  return lists::map(groups, [&](const Group& group) {
    // Heights are averaged as shares of each page's own height, so pages of different sizes agree:
    // 720 of 800 and 540 of 600 are both 0.9.
    float heights = 0;
    for (const Line* line : group.lines) heights += line->y / pages[line->page].height;
    return Head{group.top, heights / group.lines.size(), running_of(group, pages)};
  });
}

}
