// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a workbook back with openpyxl (an independent reader) through tests/support/read_workbook.py.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <charconv>
#include <iomanip>
#include <string>
#include <variant>
#include <vector>

namespace fm::test {

using Cell = std::variant<std::monostate, double, QString>;  // empty, number, text

struct ReadWorkbook {
    int sheets = 0;
    std::vector<std::vector<Cell>> rows;  // the first sheet
};

// Fails the test (and returns an empty result) when the reader cannot open the file.
inline ReadWorkbook ReadBack(const QString& path)
{
    QProcess reader;
    reader.start(QStringLiteral(FALLMASS_PYTHON3), {QStringLiteral(FALLMASS_READ_WORKBOOK), path});
    ReadWorkbook book;
    if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        ADD_FAILURE() << "openpyxl could not read " << path.toStdString() << ": "
                      << reader.readAllStandardError().toStdString();
        return book;
    }
    const QStringList lines = QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return book;
    book.sheets = lines.front().toInt();
    for (qsizetype l = 1; l < lines.size(); ++l) {
        std::vector<Cell> row;
        for (const QString& field : lines[l].split(u'\t')) {
            const QString value = field.mid(2);
            if (field.startsWith(QStringLiteral("n:"))) {
                const std::string text = value.toStdString();
                double v = 0;
                const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
                EXPECT_EQ(res.ptr, text.data() + text.size()) << text;
                row.emplace_back(v);
            } else if (field.startsWith(QStringLiteral("s:"))) {
                row.emplace_back(value);
            } else {
                row.emplace_back(std::monostate{});
            }
        }
        book.rows.push_back(std::move(row));
    }
    return book;
}

// Row i + 1 must hold the numbers time[i-1], mass[i-1] exactly, for i = 1..n, after the header row.
inline void ExpectSeriesRows(const ReadWorkbook& book, int n, const double* time, const double* mass)
{
    ASSERT_EQ(book.sheets, 1);
    ASSERT_EQ(static_cast<int>(book.rows.size()), n + 1);
    ASSERT_EQ(book.rows[0].size(), 2u);
    EXPECT_EQ(book.rows[0][0], Cell(QStringLiteral("Tau, s")));
    EXPECT_EQ(book.rows[0][1], Cell(QStringLiteral("M, g")));
    for (int i = 1; i <= n; ++i) {
        const std::vector<Cell>& row = book.rows[i];
        ASSERT_EQ(row.size(), 2u) << "row " << i + 1;
        ASSERT_TRUE(std::holds_alternative<double>(row[0]) && std::holds_alternative<double>(row[1]))
            << "row " << i + 1 << " does not hold two numbers";
        // Exactly the same double (printed with 17 digits when not).
        EXPECT_EQ(std::get<double>(row[0]), time[i - 1]) << std::setprecision(17) << "row " << i + 1;
        EXPECT_EQ(std::get<double>(row[1]), mass[i - 1]) << std::setprecision(17) << "row " << i + 1;
    }
}

}  // namespace fm::test
