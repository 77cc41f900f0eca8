// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's spreadsheet application, which "В Excel" opens its workbook in: looked up and started
// through this seam, so that tests can stand in for the desktop (no application, one that fails to start).
#pragma once

#include <QString>
#include <QStringList>

namespace fm {

// A program with the arguments that go before the workbook's path. When `arguments` holds the
// placeholder FilePlaceholder, the path takes its place instead.
struct SpreadsheetApplication {
    QString name;  // for messages, e.g. "LibreOffice Calc"
    QString program;
    QStringList arguments;
};

inline const QString FilePlaceholder = QStringLiteral("\x01" "file");

class SpreadsheetApps {
public:
    virtual ~SpreadsheetApps() = default;
    // The application the desktop uses for .xlsx workbooks; std::runtime_error with a readable message
    // when there is none or its program is not installed.
    virtual SpreadsheetApplication find() = 0;
    // Starts the application on the workbook, detached from Fallmass; std::runtime_error when it cannot be
    // started.
    virtual void open(const SpreadsheetApplication& app, const QString& workbook) = 0;
};

// The installed lookup: the desktop's (xdg-mime and the application's .desktop entry) unless a test
// installed another. SetSpreadsheetApps(nullptr) restores the desktop's.
SpreadsheetApps& SpreadsheetApp();
void SetSpreadsheetApps(SpreadsheetApps* apps);

// The command line of a .desktop entry's Exec value (quoting and escapes as desktop entries
// define them): the first word is the program; %f, %F, %u, %U become FilePlaceholder (the first of
// them only), %c the application's name, %% a percent sign, other field codes are dropped; without a file code the placeholder is
// appended. Throws std::runtime_error for an empty or unbalanced value.
SpreadsheetApplication ParseDesktopExec(const QString& exec, const QString& name);

}  // namespace fm
