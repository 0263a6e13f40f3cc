#include <set>

#include "base/regex.h"
#include "redline/rebuild/tables.h"

namespace quelmor::redline::rebuild {
namespace {

using Edges = std::multiset<float, Ascending>;

// The first of each cluster of two or more edges.
std::vector<float> column_starts(const Edges& edges, float tolerance) {
  std::vector<float> starts;
  float last = 0;
  for (size_t members = 0; const float edge : edges) {
    members = members > 0 && edge - last <= tolerance ? members + 1 : 1;
    if (members == 2) starts.push_back(last);
    last = edge;
  }
  return starts;
}

float tolerance_of(const Body& body) {
  return 1.5f * body.size;
}

// Lines that a label in a table's first column may stand over before its row, which can wrap, and a cell
// drawn out of order before the rows go on.
constexpr size_t kLabelLines = 4;
// Of a line's size, from its baseline to the next line's, when its lines are set solid but not tight.
constexpr float kLeading = 1.2f;

// From the first of the lines, as far as they could be rows. A line may be drawn out of order, higher than
// the one before it, as a cell centred on a row of two lines is: it is reached from the run's lowest line.
FoundTable longest_run(Lines lines, const Body& body) {
  const float tolerance = tolerance_of(body);
  // A table set larger than the body text has its rows further apart.
  const auto reach = [&](const Line& line) { return 2.6f * std::fmax(body.pitch, kLeading * line.size); };
  Edges edges;
  std::vector<float> inner;  // where the segments after a line's first begin: where a cell may wrap
  float lowest = lines.empty() ? 0 : lines[0].y;
  const auto is_in_reach = [&](const Line& line, float above) {
    return line.page == lines[0].page && above - line.y <= reach(line);
  };
  const auto wraps_a_cell = [&](const Line& line) {
    return !line.blank &&
           std::ranges::any_of(inner, [&](float start) { return std::abs(line.left - start) <= tolerance; });
  };
  const auto lines_up = [&](const std::vector<Segment>& segments) {
    return std::ranges::count_if(segments, [&](const Segment& segment) {
             return std::ranges::any_of(
                 edges, [&](float edge) { return std::abs(segment.ink.low - edge) <= tolerance; });
           }) >= 2;
  };
  // A label of rows in the first column, such as a group's name, over rows that go on in the columns.
  const auto heads_rows = [&](size_t label) {
    for (size_t next = label + 1, low = label; next < lines.size() && next <= label + kLabelLines; ++next) {
      if (!is_in_reach(lines[next], lines[low].y)) continue;
      if (lines[next].y < lines[low].y) low = next;
      const std::vector<Segment> segments = lines[next].segments();
      if (segments.size() != 1) return lines_up(segments);
    }
    return false;
  };

  // A cell drawn out of order, further down, when the lines after it come back to the rows.
  const auto is_drawn_apart = [&](size_t cell) {
    if (!wraps_a_cell(lines[cell])) return false;
    for (size_t next = cell + 1; next < lines.size() && next <= cell + kLabelLines; ++next) {
      if (!is_in_reach(lines[next], lowest)) continue;
      const std::vector<Segment> segments = lines[next].segments();
      return segments.size() == 1 ? wraps_a_cell(lines[next]) || heads_rows(next) : lines_up(segments);
    }
    return false;
  };

  size_t count = 0;
  for (; count < lines.size(); ++count) {
    const Line& line = lines[count];
    // A code listing's comments stand apart from its code, but it is kept as it stands.
    if (body.is_listing(line)) break;
    if (count > 0 && !is_in_reach(line, lowest)) {
      if (is_drawn_apart(count)) continue;
      break;
    }
    if (const auto segments = line.segments(); segments.size() >= 2) {
      for (const Segment& segment : segments) edges.insert(segment.ink.low);
      for (const Segment& segment : segments | std::views::drop(1)) inner.push_back(segment.ink.low);
    } else if (count == 0 || !(wraps_a_cell(line) || (segments.size() == 1 && heads_rows(count)))) {
      break;
    } else if (line.left - *edges.begin() > tolerance) {
      // A cell of two lines, in a column where no line of many cells begins.
      inner.push_back(line.left);
    }
    lowest = std::fmin(lowest, line.y);
  }
  return {lines.first(count), column_starts(edges, tolerance)};
}

bool is_list_of_contents(Lines lines) {
  static const Regex kPageNumber("(?i)^[0-9ivxlc]{1,5}$");
  return std::ranges::all_of(
      lines, [](const Line& line) { return kPageNumber.is_match(line.segments().back().text()); });
}

bool is_title_of(const Line& line, const FoundTable& table, const Body& body) {
  const Line& below = table.lines.front();
  return line.page == below.page && line.y - below.y <= 1.5f * body.pitch && line.bold() &&
         line.segments().size() == 1 && line.left >= table.starts.front() - tolerance_of(body);
}

}

std::vector<FoundTable> find_tables(const Body& body) {
  std::vector<FoundTable> tables;
  for (size_t first = 0, taken = 0; first < body.lines.size();) {
    FoundTable table = longest_run(body.lines.subspan(first), body);
    if (table.lines.size() < 2 || table.starts.size() < 2 || is_list_of_contents(table.lines)) {
      ++first;
      continue;
    }
    const size_t end = first + table.lines.size();
    while (first > taken && is_title_of(body.lines[first - 1], table, body)) {
      --first;
      table.lines = body.lines.subspan(first, end - first);
    }
    tables.push_back(std::move(table));
    first = taken = end;
  }
  return tables;
}

}
