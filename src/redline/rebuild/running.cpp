/*
 * Flags the lines that are running heads or page numbers. A line's key, with its digits masked, is
 * matched against the forms of a page number and counted over the pages whose margins hold it; a
 * second pass then takes back numbers found within the body.
 */
#include "redline/rebuild/running.h"

#include <set>

#include "base/lists.h"
#include "base/regex.h"
#include "base/text.h"

namespace quelmor::redline::rebuild {
namespace {

bool in_margin(const Line& line, Pages pages) {
  const float height = pages[line.page].height;
  return line.y > 0.91f * height || line.y < 0.09f * height;
}

// "Page 3 of 12" becomes "page # of ##", so numbers of equal length share a key.
std::string running_key(const Line& line) {
  std::string key = text::lower(text::trim(line.text()));
  std::ranges::replace_if(key, text::is_ascii_digit, '#');
  return key;
}

bool is_page_number(const std::string& key) {
  static const Regex kPageNumber(R"((?i)^(page\s*)?#+(\s*(of|/)\s*#+)?$|^-\s*#+\s*-$|^[ivxl]{1,6}$)");
  return kPageNumber.is_match(key);
}

}

size_t min_running_pages(Pages pages) {
  // Three tenths of the pages, rounded up, but at least 3: 20 pages need 6, and 5 need 3.
  return std::max<size_t>((pages.size() * 3 + 9) / 10, 3);
}

std::vector<bool> running(Pages pages, Lines lines) {
  const std::vector<std::string> keys = lists::map(lines, running_key);
  std::map<std::string_view, std::set<size_t>> pages_with;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (in_margin(lines[i], pages)) pages_with[keys[i]].insert(lines[i].page);
  }

  std::vector<bool> flags(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    flags[i] = is_page_number(keys[i]) ||
               (in_margin(lines[i], pages) && pages_with[keys[i]].size() >= min_running_pages(pages));
  }

  // A number that stands amid the text is part of it.
  Extents body = extents(lines, flags);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!in_margin(lines[i], pages) && body[lines[i].page].holds(lines[i].y)) flags[i] = false;
  }
  return flags;
}

}
