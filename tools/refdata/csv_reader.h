#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One field of a CSV line: a quoted field is a text (possibly empty), an
// empty unquoted field is no value (NULL in the database).
using CsvField = std::optional<std::string>;
using CsvRow = std::vector<CsvField>;

// Splits CSV text into rows: fields separated by ",", optionally quoted with
// '"' (a doubled quote inside stands for one), lines ended by "\n" or "\r\n".
// No value when a quoted field is not closed.
std::optional<std::vector<CsvRow>> parseCsv(std::string_view text);
