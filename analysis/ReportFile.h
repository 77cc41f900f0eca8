// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the calculation report as a text file: single-byte Windows-1251 (the code page the report's
// Cyrillic texts belong to), CR LF after every line including the last, no byte-order mark.
#pragma once

#include <QString>

#include <string>
#include <vector>

namespace fm {

// UTF-8 to Windows-1251 through iconv; a character the code page cannot hold raises std::runtime_error.
std::string ToWindows1251(const std::string& utf8);

// The report file's bytes: every line in Windows-1251 followed by CR LF.
std::string ReportFileBytes(const std::vector<std::string>& lines);

// Writes ReportFileBytes to `fileName`, replacing any file of that name whole or not at all; FileWriteError
// (files/SafeWrite.h) when the file cannot be written, and the old file then stays as it was.
void SaveReportLines(const std::vector<std::string>& lines, const QString& fileName);

}  // namespace fm
