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

// From the first of the lines, as far as they could be rows.
FoundTable longest_run(Lines lines, const Body& body) {
  const float tolerance = tolerance_of(body);
  Edges edges;
  const auto wraps_a_cell = [&](const Line& line) {
    const std::vector<float> starts = column_starts(edges, tolerance);
    return !line.blank && std::ranges::any_of(starts | std::views::drop(1), [&](float start) {
      return std::abs(line.left - start) <= tolerance;
    });
  };

  size_t count = 0;
  for (; count < lines.size(); ++count) {
    const Line& line = lines[count];
    if (count > 0 && !(line.page == lines[0].page && lines[count - 1].y - line.y <= 2.6f * body.pitch)) break;
    if (const auto segments = line.segments(); segments.size() >= 2) {
      for (const Segment& segment : segments) edges.insert(segment.ink.low);
    } else if (!wraps_a_cell(line)) {
      break;
    }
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
