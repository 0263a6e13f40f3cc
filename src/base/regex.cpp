/*
 * Compiles patterns with PCRE2 and runs them over text already checked to be UTF-8. The compiled
 * pattern is not changed after construction and is shared by copies of a Regex, while each thread
 * has its own scratch memory for matching. Replacing builds on finding all matches, which repeats
 * the single search from where the last one ended. An engine error is thrown as an AppError.
 */
#include "base/regex.h"

// Must precede the include: it makes the unsuffixed PCRE2 names stand for the 8-bit library.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <stdexcept>

#include "base/error.h"
#include "base/scope.h"
#include "base/text.h"

namespace quelmor {
namespace {

constexpr uint32_t kMostGroups = 127;  // the identifiers' labels take one a kind

// Only address space until it is used. The default of 32 KB overflows on one word of 20 KB.
constexpr size_t kInitialStack = 64 << 10;
// A match that needs more than this ends in an engine error, which `find` throws.
constexpr size_t kLargestStack = 256 << 20;

AppError search_failed() {
  return {"dict.pattern",
          "This text could not be searched for sensitive terms, so nothing was done with it."};
}

// What a thread needs to run any pattern.
struct Scratch {
  Scratch() {
    if (!data || !context || !stack) throw std::bad_alloc();
    pcre2_jit_stack_assign(context.get(), nullptr, stack.get());
  }

  // One pair of offsets for the whole match and one for each group. The constructor of Regex
  // refuses patterns with more groups, so the pairs suffice for any pattern.
  Handle<pcre2_match_data, pcre2_match_data_free> data{pcre2_match_data_create(kMostGroups + 1, nullptr)};
  Handle<pcre2_match_context, pcre2_match_context_free> context{pcre2_match_context_create(nullptr)};
  Handle<pcre2_jit_stack, pcre2_jit_stack_free> stack{
      pcre2_jit_stack_create(kInitialStack, kLargestStack, nullptr)};
};

// An empty view may hold a null pointer, which some PCRE2 releases refuse even at length zero.
PCRE2_SPTR code_units(std::string_view text) {
  return reinterpret_cast<PCRE2_SPTR>(text.empty() ? "" : text.data());
}

}

struct Regex::Compiled {
  Handle<pcre2_code, pcre2_code_free> code;
  uint32_t groups = 0;
};

// `find` passes PCRE2_NO_UTF_CHECK on the strength of this check; without it, malformed text would
// be undefined behaviour in the engine.
std::string_view Regex::Subject::checked(std::string_view text) {
  if (!text::is_utf8(text)) throw search_failed();
  return text;
}

Regex::Regex(std::string_view pattern) {
  auto compiled = std::make_shared<Compiled>();
  int error = 0;
  PCRE2_SIZE offset = 0;
  compiled->code.reset(pcre2_compile(code_units(pattern), pattern.size(),
                                     PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY, &error, &offset, nullptr));
  if (!compiled->code) {
    throw std::invalid_argument(text::concat("pattern error ", error, " at byte ", offset, " of ", pattern));
  }
  pcre2_pattern_info(compiled->code.get(), PCRE2_INFO_CAPTURECOUNT, &compiled->groups);
  if (compiled->groups > kMostGroups) throw std::invalid_argument("a pattern has too many groups");
  // Where machine code may not be generated, the interpreter gives the same results.
  pcre2_jit_compile(compiled->code.get(), PCRE2_JIT_COMPLETE);
  compiled_ = std::move(compiled);
}

std::optional<Regex::Match> Regex::find(Subject subject, size_t from) const {
  thread_local Scratch scratch;
  const std::string_view text = subject.text();
  if (from > text.size()) return std::nullopt;
  // The skipped check would also have covered the offset. In "é", offset 1 lies inside the
  // character and throws.
  if (!text::is_boundary(text, from)) throw search_failed();

  const int result = pcre2_match(compiled_->code.get(), code_units(text), text.size(), from,
                                 PCRE2_NO_UTF_CHECK, scratch.data.get(), scratch.context.get());
  if (result == PCRE2_ERROR_NOMATCH) return std::nullopt;
  if (result <= 0) throw search_failed();

  const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(scratch.data.get());
  const auto group = [&](int number) {
    const size_t start = offsets[2 * number], end = offsets[2 * number + 1];
    return Group{text.substr(start, end - start), start, end};
  };
  Match match{group(0)};
  match.groups.resize(compiled_->groups);
  // `result` is one more than the highest group that matched. For (a)|(b), "a" gives 2, so group 2
  // is not visited and stays absent; "b" gives 3, with group 1 unset.
  for (int number = 1; number < result; ++number) {
    if (offsets[2 * number] != PCRE2_UNSET) match.groups[number - 1] = group(number);
  }
  return match;
}

std::vector<Regex::Match> Regex::find_all(Subject subject) const {
  std::vector<Match> matches;
  size_t from = 0;
  while (auto match = find(subject, from)) {
    from = match->end;
    if (match->text.empty()) {
      // An empty match must still move on, by a whole character, or the loop would not end. With
      // x* on "é", matches lie at 0 and 2; then `from` is 3, past the end, and `find` returns
      // nothing.
      from = from < subject.text().size() ? text::char_at(subject.text(), from).end : from + 1;
    }
    matches.push_back(std::move(*match));
  }
  return matches;
}

std::string Regex::replace_all(Subject subject, std::string_view replacement) const {
  std::string result;
  size_t copied = 0;
  for (const Match& match : find_all(subject)) {
    result.append(subject.text().substr(copied, match.start - copied)).append(replacement);
    copied = match.end;
  }
  return result.append(subject.text().substr(copied));
}

}
