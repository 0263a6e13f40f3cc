/*
 * Turns a number from a spreadsheet cell into the text a reader would see, in two steps.
 * cell_format sorts the cell's number format into one of five kinds, from the workbook's own code
 * or else from the built-in id, and format_cell then writes the value as that kind. For dates and
 * times the whole part of the value counts days from the epoch and the fraction is the time of
 * day. A value outside the calendar's range is written as a plain number, whatever its format.
 */
#include "extract/cell_format.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>

#include "base/regex.h"

namespace quelmor::sidecar {
namespace {

using namespace std::chrono;

constexpr double kLastDay = 2'958'465;  // 31 December 9999
constexpr long kSecondsADay = 86'400;

// Times are tested before dates because 32 and 33 also lie within 27 to 36. An id that no range
// claims counts as a plain number.
CellFormat built_in(unsigned id) {
  const auto within = [id](unsigned first, unsigned last) { return id >= first && id <= last; };
  if (within(9, 10)) return CellFormat::Percent;
  if (within(18, 21) || within(32, 33) || within(45, 47)) return CellFormat::Time;
  if (within(14, 17) || within(27, 36) || within(50, 58)) return CellFormat::Date;
  return id == 22 ? CellFormat::DateAndTime : CellFormat::Number;
}

std::string number_text(double value) {
  // Fifteen significant digits hide the noise of binary fractions: 0.1 + 0.2 comes out as "0.3".
  constexpr int kSpreadsheetDigits = 15;
  std::array<char, 32> digits;
  const auto end =
      std::to_chars(digits.begin(), digits.end(), value, std::chars_format::general, kSpreadsheetDigits);
  return {digits.begin(), end.ptr};
}

std::string two_digits(long value) {
  return (value < 10 ? "0" : "") + std::to_string(value);
}

std::string date_text(long serial, Epoch epoch) {
  // The 1900 system counts a 29 February 1900, which never was.
  constexpr long kFalseLeapDay = 60;
  // Serial 59 counts from 31 December and gives 1900-02-28; serial 61 counts from a day earlier
  // and gives 1900-03-01. Without the shift, each date from March 1900 on would be a day late.
  const sys_days origin = epoch == Epoch::From1904 ? 1904y / January / 1
                          : serial < kFalseLeapDay ? 1899y / December / 31
                                                   : 1899y / December / 30;
  const year_month_day date = origin + days(serial);
  return std::to_string(int{date.year()}) + '-' + two_digits(unsigned{date.month()}) + '-' +
         two_digits(unsigned{date.day()});
}

std::string time_text(long total_seconds) {
  // Hours don't wrap at 24: 90000 seconds read "25:00".
  const hh_mm_ss time{seconds(total_seconds)};
  std::string text = two_digits(time.hours().count()) + ':' + two_digits(time.minutes().count());
  if (time.seconds() != 0s) text += ':' + two_digits(time.seconds().count());
  return text;
}

}

CellFormat cell_format(unsigned id, std::optional<std::string_view> code) {
  if (!code) return built_in(id);
  // Quoted text, escaped characters, colours and locales say nothing of the value.
  static const Regex kLiterals(R"re((?i)"[^"]*"|[\\_*].|\[(?![hms]+\])[^\]]*\]|general|am/pm)re");
  const std::string letters = kLiterals.replace_all(*code, "");
  const auto has = [&](const char* any) { return letters.find_first_of(any) != std::string::npos; };
  // "m" stands for months or minutes, so hours and seconds are looked for first: "mm:ss" is a
  // time, "mmm yy" a date.
  if (has("hHsS")) return has("dDyY") ? CellFormat::DateAndTime : CellFormat::Time;
  if (has("dDmMyY")) return CellFormat::Date;
  return has("%") ? CellFormat::Percent : CellFormat::Number;
}

std::string format_cell(double value, CellFormat format, Epoch epoch) {
  if (format == CellFormat::Percent) return number_text(value * 100) + '%';
  // Written as a negated range so that NaN, which fails both comparisons, also ends up here.
  if (format == CellFormat::Number || !(value >= 0 && value <= kLastDay)) return number_text(value);

  // Rounding to whole seconds comes before the split, so 1.999999999 becomes day 2 at midnight and
  // not day 1 at "24:00". A time of 1.5 reads "36:00"; 45356.604166667 as date and time reads
  // "2024-03-05 14:30".
  const long total = std::lround(value * kSecondsADay);
  const long day = total / kSecondsADay, rest = total % kSecondsADay;
  // A time of many days is a moment whose format hides the date, not a duration.
  constexpr long kLongestDuration = 365;
  if (format == CellFormat::Time && day <= kLongestDuration) return time_text(total);
  const bool timed = format != CellFormat::Date && rest != 0;
  return date_text(day, epoch) + (timed ? ' ' + time_text(rest) : "");
}

}
