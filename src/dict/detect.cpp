#include "dict/detect.h"

#include <future>
#include <unordered_set>

#include "base/lists.h"
#include "base/regex.h"
#include "base/text.h"
#include "dict/as_written.h"
#include "dict/filters/guesses.h"
#include "dict/folded.h"
#include "dict/patterns/patterns.h"
#include "dict/spans.h"
#include "lexicon/keys.h"

namespace quelmor::dict {
namespace {

using enum EntityType;

// The service often knows the town that the pattern stopped short of.
void widen_to_guess(Span& address, std::string_view text, std::span<const Span> guesses) {
  const auto wider = std::ranges::find_if(
      guesses, [&](const Span& guess) { return guess.type == Address && holds_strictly(guess, address); });
  if (wider != guesses.end()) move_span(address, text, wider->start, wider->end);
}

// In "Ann Hall, 12 High Street" the pattern takes the name for a building's.
void start_after_name(Span& address, std::string_view text, std::span<const Span> guesses) {
  const auto name = std::ranges::find_if(guesses, [&](const Span& guess) {
    return guess.start <= address.start && address.start < guess.end && guess.end < address.end &&
           (guess.type == Person || guess.type == Org || guess.type == Location);
  });
  if (name == guesses.end()) return;
  const std::string_view rest = text::trim_start(text.substr(name->end, address.end - name->end),
                                                 [](char32_t c) { return text::is_space(c) || c == ','; });
  if (text::starts_with(rest, text::is_ascii_digit)) {
    move_span(address, text, text::offset_in(text, rest), address.end);
  }
}

// Whether the span's text stands at its offsets. One that does not is left as it is, for the filters to
// drop.
bool stands_in(const Span& span, std::string_view text) {
  return span.start <= span.end && span.end <= text.size() &&
         text.substr(span.start, span.end - span.start) == span.text;
}

// The finders read the cleaned text; what they find is cut out of the text as written.
std::vector<Span> written_back(const lexicon::CleanedText& cleaned, std::string_view written,
                               std::vector<Span> spans) {
  if (cleaned.text().data() == written.data()) return spans;
  for (Span& span : spans) {
    if (stands_in(span, cleaned.text()))
      move_span(span, written, cleaned.written_start(span.start), cleaned.written_end(span.end));
  }
  return spans;
}

std::vector<Span> cleaned_in(const lexicon::CleanedText& cleaned, std::string_view written,
                             std::vector<Span> spans) {
  if (cleaned.text().data() == written.data()) return spans;
  for (Span& span : spans) {
    if (stands_in(span, written))
      move_span(span, cleaned.text(), cleaned.cleaned_offset(span.start), cleaned.cleaned_offset(span.end));
  }
  return spans;
}

// "John Smith and Acme Holdings Ltd": the company is named after the joiner that follows a person.
void start_after_person(Span& company, std::string_view text, std::span<const Span> guesses) {
  static const Regex kJoiner(R"(^,?[ \t]+(?:and|und|&)[ \t]+)");
  for (const Span& guess : guesses) {
    if (guess.type != Person || guess.start < company.start || guess.end >= company.end) continue;
    const auto joiner = kJoiner.find(text.substr(guess.end, company.end - guess.end));
    if (joiner && guess.end + joiner->end < company.end) {
      move_span(company, text, guess.end + joiner->end, company.end);
      return;
    }
  }
}

// The service checks a telephone number, an address, a card or an IBAN by its kind, so such a guess is as
// good as a pattern's finding: it takes the place of the shorter findings inside it, such as a date in
// "60-56-85-91" or a known name in a street's, which would otherwise leave the rest in the clear.
// But a guess that cuts across an identifier of the patterns, as an address read from "… 37 29 A, UTR 12345"
// across a national insurance number and a tax reference, leaves the identifier the surer finding.
void count_checked_guesses_as_rules(std::vector<Span>& guesses, std::span<const Span> found) {
  const auto cuts_an_id = [&](const Span& guess) {
    return std::ranges::any_of(found, [&](const Span& span) {
      const bool overlaps = span.start < guess.end && guess.start < span.end;
      return span.type == Id && overlaps && (span.start < guess.start || guess.end < span.end);
    });
  };
  for (Span& guess : guesses) {
    const bool checked =
        guess.type == Phone || guess.type == Address || guess.type == Iban || guess.type == Card;
    if (checked && !cuts_an_id(guess)) guess.source = SpanSource::Pattern;
  }
}

std::vector<Span> under_term_lists(std::string_view text, const Policy& policy, std::vector<Span> spans) {
  lists::append(spans, list_spans(text, policy.always_replace));
  drop_never_replace(spans, policy.never_replace);
  return resolve(std::move(spans));
}

// Everything after the service and the patterns: the guesses judged, and the findings of both merged.
std::vector<Span> given(const lexicon::CleanedText& cleaned, std::string_view written, const Policy& policy,
                        std::vector<Span> guesses, const DetectContext& context, std::vector<Span> spans) {
  const std::string_view text = cleaned.text();
  guesses = cleaned_in(cleaned, written, std::move(guesses));
  const auto types = policy_categories(policy.detection_categories);
  guesses = filters::filter(std::move(guesses), text, context);
  std::erase_if(guesses, [&](const Span& guess) { return !lists::contains(types, guess.type); });

  for (Span& span : spans) {
    filters::with_code_letters(text, span);
    if (span.type == Org) start_after_person(span, text, guesses);
    if (span.type != Address) continue;
    widen_to_guess(span, text, guesses);
    start_after_name(span, text, guesses);
  }
  count_checked_guesses_as_rules(guesses, spans);
  lists::append(spans, std::move(guesses));
  keep_as_written(spans, text);
  return written_back(cleaned, written, under_term_lists(text, policy, std::move(spans)));
}

}

std::vector<EntityType> policy_categories(std::span<const std::string> names) {
  std::vector<EntityType> types;
  for (const std::string& name : names) {
    if (const auto type = from_word<EntityType>(text::upper(name))) types.push_back(*type);
  }
  return types;
}

std::vector<Span> detect(std::string_view text, const Policy& policy, sidecar::Detector& detector,
                         Sensitivity sensitivity) {
  return detect_in(text, policy, detector, sensitivity,
                   {.defined = filters::defined_terms(lexicon::CleanedText(text).text())});
}

std::vector<Span> detect_in(std::string_view text, const Policy& policy, sidecar::Detector& detector,
                            Sensitivity sensitivity, const DetectContext& context) {
  // The service reads the text while the core's own finders do: the patterns, and the citations that
  // keep_as_written asks for later on this thread.
  auto guesses =
      std::async(std::launch::async, [&] { return model_guesses(detector, text, sensitivity, policy); });
  const lexicon::CleanedText cleaned(text);
  auto found = patterns::detect(cleaned.text(), policy_categories(policy.detection_categories));
  citations(cleaned.text());
  return given(cleaned, text, policy, guesses.get(), context, std::move(found));
}

std::vector<Span> model_guesses(sidecar::Detector& detector, std::string_view text, Sensitivity sensitivity,
                                const Policy& policy) {
  const auto types = policy_categories(policy.detection_categories);
  if (types.empty()) return {};
  const lexicon::CleanedText cleaned(text);
  return written_back(cleaned, text, detector.detect(cleaned.text(), sensitivity, types));
}

std::vector<Span> detect_given(std::string_view written, const Policy& policy, std::vector<Span> guesses,
                               const DetectContext& context) {
  const lexicon::CleanedText cleaned(written);
  auto found = patterns::detect(cleaned.text(), policy_categories(policy.detection_categories));
  return given(cleaned, written, policy, std::move(guesses), context, std::move(found));
}

std::vector<Span> detect_local(std::string_view written, const Policy& policy) {
  const lexicon::CleanedText cleaned(written);
  const std::string_view text = cleaned.text();
  return written_back(
      cleaned, written,
      under_term_lists(text, policy, patterns::detect(text, policy_categories(policy.detection_categories))));
}

void drop_never_replace(std::vector<Span>& spans, std::span<const std::string> terms) {
  if (terms.empty() || spans.empty()) return;
  std::unordered_set<std::string> keys;
  for (const std::string& term : terms) keys.insert(lexicon::value_key(term));
  std::erase_if(spans, [&](const Span& span) { return keys.contains(lexicon::value_key(span.text)); });
}

}
