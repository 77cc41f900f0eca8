// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV files of fallmass-analyze (results table, summary): UTF-8, CR LF, fields quoted where needed.
// The field separator follows the decimal separator so that numbers never need quotes: ',' with '.', ';'
// with ','.
#pragma once

#include <string>
#include <vector>

namespace fm::cli {

char CsvFieldSeparator(char decimalSeparator);
// One CSV line without its line end: a field holding the separator, a quote or a line break is quoted.
std::string CsvLine(const std::vector<std::string>& fields, char decimalSeparator);
// Writes the rows; an existing file is replaced only once the new one is complete. FileWriteError on
// failure, naming the file and the reason.
void WriteCsv(const std::string& fileName, const std::vector<std::vector<std::string>>& rows, char decimalSeparator);

}  // namespace fm::cli
