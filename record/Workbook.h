// SPDX-License-Identifier: GPL-3.0-or-later
// The spreadsheet export's workbook: a series written as a new Office Open XML workbook (.xlsx) whose first
// sheet holds the header row "Tau, s", "M, g" and one row of two numeric cells per sample. Used by
// "В Excel" and the command-line tool; needs no window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace fm {

struct WorkbookRow {
    double time = 0.0;
    double mass = 0.0;
};

// Writes the workbook to `path`, replacing whatever file is there. Row i + 1 (i = 1..n) holds readRow(i); readRow is called once per row, in order, right when that
// row is written, and afterRow() (when given) after each row, so a caller can let pending events run
// while it writes. The cells keep the doubles exactly (shortest text that reads back as the same double).
// Throws std::runtime_error when n is negative or a value is not finite (a cell cannot hold it), and
// FileWriteError (files/SafeWrite.h) when the file cannot be written; the file is written whole or not at
// all, so a failure leaves an old file of that name as it was.
void WriteSeriesWorkbook(const std::string& path, int32_t n, const std::function<WorkbookRow(int32_t i)>& readRow,
                         const std::function<void()>& afterRow = {});

// The same for two arrays: row i + 1 holds time[i - 1], mass[i - 1].
void WriteSeriesWorkbook(const std::string& path, int32_t n, const double* time, const double* mass);

// The bytes of that workbook's file, for a caller that writes it later; throws like WriteSeriesWorkbook,
// but never FileWriteError.
std::string SeriesWorkbookBytes(int32_t n, const double* time, const double* mass);

}  // namespace fm
