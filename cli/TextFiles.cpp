// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/TextFiles.h"

#include "files/SafeWrite.h"

#include <stdexcept>

namespace fm::cli {

char CsvFieldSeparator(char decimalSeparator) { return decimalSeparator == ',' ? ';' : ','; }

std::string CsvLine(const std::vector<std::string>& fields, char decimalSeparator)
{
    const char sep = CsvFieldSeparator(decimalSeparator);
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += sep;
        const std::string& f = fields[i];
        if (f.find_first_of(std::string{sep, '"', '\r', '\n'}) == std::string::npos) {
            line += f;
            continue;
        }
        line += '"';
        for (char c : f) {
            if (c == '"')
                line += '"';
            line += c;
        }
        line += '"';
    }
    return line;
}

void WriteCsv(const std::string& fileName, const std::vector<std::vector<std::string>>& rows, char decimalSeparator)
{
    std::string bytes;
    for (const auto& row : rows)
        bytes += CsvLine(row, decimalSeparator) + "\r\n";
    WriteFileWhole(fileName, bytes);
}

}  // namespace fm::cli
