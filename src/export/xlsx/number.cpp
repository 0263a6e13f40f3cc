/*
 * Decides whether a cell's text reads as a number, and in which format to show it. The signs are
 * taken off from the outside in, then the figures are checked strictly, and any doubt leaves the
 * cell as text.
 */
#include "export/xlsx/number.h"

#include <span>

#include "base/text.h"

namespace quelmor::exports {
namespace {

// A double keeps any 15 decimal digits; a longer number could change its last ones.
constexpr size_t kMaxDigits = 15;

// A text taken apart into its figures and the signs around them.
struct Amount {
  // Views into the caller's text, like the currency beside it.
  std::string_view figures;
  std::string_view currency;
  bool negative = false;
  bool percent = false;
};

// Takes one of the signs, and the white space after it, off the start. Returns the sign, or nothing.
std::string_view take(std::string_view& rest, std::initializer_list<std::string_view> signs) {
  for (const std::string_view sign : signs) {
    if (!rest.starts_with(sign)) continue;
    rest = text::trim_start(rest.substr(sign.size()));
    return sign;
  }
  return {};
}

Amount amount_of(std::string_view rest) {
  Amount amount;
  if (rest.size() > 1 && rest.starts_with('(') && rest.ends_with(')')) {
    rest = text::trim(rest.substr(1, rest.size() - 2));
    amount.negative = true;
  }
  // Together with the brackets and the sign after a currency, this accepts "(£5)", "-£5" and "£-5"
  // alike.
  if (!take(rest, {"-", "−"}).empty()) amount.negative = true;
  amount.currency = take(rest, {"£", "$", "€"});
  if (amount.currency.empty()) {
    amount.percent = rest.ends_with('%');
    if (amount.percent) rest = text::trim_end(rest.substr(0, rest.size() - 1));
  } else if (!amount.negative && rest.starts_with('-')) {
    rest.remove_prefix(1);
    amount.negative = true;
  }
  amount.figures = rest;
  return amount;
}

bool is_digits(std::string_view figures) {
  return !figures.empty() && text::all_chars(figures, text::is_ascii_digit);
}

bool are_thousands(std::span<const std::string_view> groups) {
  // "1,234,567" passes; "12,34" and ",123" do not.
  return !groups.front().empty() && groups.front().size() <= 3 &&
         std::ranges::all_of(groups.subspan(1), [](std::string_view group) { return group.size() == 3; });
}

}

std::optional<CellNumber> number(std::string_view cell) {
  const Amount amount = amount_of(text::trim(cell));
  const size_t point = amount.figures.find('.');
  const bool has_fraction = point != std::string_view::npos;
  const std::string_view fraction = has_fraction ? amount.figures.substr(point + 1) : "";
  const auto groups = text::split(amount.figures.substr(0, point), ",");
  const bool grouped = groups.size() > 1;
  const std::string whole = text::join(groups, "");

  if (grouped && !are_thousands(groups)) return std::nullopt;
  // "007" is more likely a code than a quantity and stays text, while "0.5" passes.
  if (!is_digits(whole) || (whole.size() > 1 && whole.starts_with('0'))) return std::nullopt;
  if (has_fraction && !is_digits(fraction)) return std::nullopt;
  if (whole.size() + fraction.size() > kMaxDigits) return std::nullopt;

  // The added zero lets one form serve both cases: "12" is read as "12.0" and "12.5" as "12.50".
  const double magnitude = text::to_number<double>(text::concat(whole, '.', fraction, '0')).value();
  const double value = amount.negative ? -magnitude : magnitude;
  const std::string decimals = has_fraction ? "." + std::string(fraction.size(), '0') : "";
  // "12.5%" becomes 0.125 with the format "0.0%".
  if (amount.percent) return CellNumber{value / 100, text::concat('0', decimals, '%')};
  if (amount.currency.empty() && !has_fraction && !grouped) return CellNumber{value};
  // "$1,234.50" becomes 1234.5 with the format "$#,##0.00".
  return CellNumber{value, text::concat(amount.currency, "#,##0", decimals)};
}

}
