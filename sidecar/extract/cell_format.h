// How a spreadsheet's numbers are meant: a date is stored as a count of days, and only its number
// format tells it from an amount.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quelmor::sidecar {

enum class CellFormat { Number, Percent, Date, Time, DateAndTime };

enum class Epoch { From1900, From1904 };

// `code` is the workbook's own format for this id, if it defines one.
CellFormat cell_format(unsigned id, std::optional<std::string_view> code);

// Dates read "2024-03-05", times "14:30" or "14:30:15", numbers have up to 15 digits.
std::string format_cell(double value, CellFormat format, Epoch epoch);

}
