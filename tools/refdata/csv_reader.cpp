/*
 * Scans the text once, byte by byte, gathering characters into a field, fields into a row and rows
 * into the result. Two local lambdas close a field or a row and reset the state they share with
 * the loop. A quoted field may hold commas and line ends, since the in-quotes branch takes them
 * before the separator checks.
 */
#include "csv_reader.h"

std::optional<std::vector<CsvRow>> parseCsv(std::string_view text) {
  std::vector<CsvRow> rows;
  CsvRow row;
  std::string field;
  bool quoted = false;    // the current field started with a quote
  bool inQuotes = false;  // inside the quotes of the current field
  bool fieldStarted = false;

  auto endField = [&] {
    // The quoted flag keeps "" as an empty text, while nothing between two commas becomes no
    // value.
    if (quoted || !field.empty())
      row.emplace_back(field);
    else
      row.emplace_back(std::nullopt);
    field.clear();
    quoted = false;
    fieldStarted = false;
  };
  auto endRow = [&] {
    endField();
    rows.push_back(std::move(row));
    row.clear();
  };

  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inQuotes) {
      if (c != '"') {
        field += c;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else {
        inQuotes = false;
      }
      continue;
    }
    if (c == '"' && !fieldStarted) {
      quoted = inQuotes = fieldStarted = true;
    } else if (c == ',') {
      endField();
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      endRow();
    } else {
      field += c;
      fieldStarted = true;
    }
  }
  if (inQuotes) return std::nullopt;
  // A last line without a line end still counts, and "a," yields two fields; after a final line
  // end nothing is pending, so no extra row appears.
  if (fieldStarted || !row.empty()) endRow();
  return rows;
}
