// SPDX-License-Identifier: GPL-3.0-or-later
// "В Excel": the series goes to a new workbook, which opens in the desktop's spreadsheet application.
#include "prompts/Prompts.h"
#include "record/IntervalCut.h"
#include "record/Workbook.h"
#include "workspace/SpreadsheetApp.h"
#include "workspace/TerminationSignals.h"
#include "workspace/MainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTextStream>

#include <stdexcept>

namespace {

// The operator's messages of the export: why no spreadsheet application opens the workbook, and the offer
// to save it instead.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(fm::ExcelExport)
};

}  // namespace

namespace fm {

namespace {

const QString XlsxMimeType = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
constexpr int XdgMimeTimeoutMs = 5000;

[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

// Key values of a desktop entry keep \s, \n, \t, \r and \\ as escapes.
QString unescapeValue(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar e = value[++i];
        if (e == u's')
            out += u' ';
        else if (e == u'n')
            out += u'\n';
        else if (e == u't')
            out += u'\t';
        else if (e == u'r')
            out += u'\r';
        else if (e == u'\\')
            out += u'\\';
        else {
            out += c;
            out += e;
        }
    }
    return out;
}

struct DesktopEntry {
    QString name;
    QString exec;
};

DesktopEntry readDesktopEntry(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(Texts::tr("Не удается прочитать описание программы в файле \"%1\".").arg(path));
    DesktopEntry entry;
    bool inMainGroup = false;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(u'[')) {
            inMainGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup || line.startsWith(u'#'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = unescapeValue(line.mid(eq + 1).trimmed());
        if (key == QStringLiteral("Name"))
            entry.name = value;
        else if (key == QStringLiteral("Exec"))
            entry.exec = value;
    }
    return entry;
}

// A desktop file id maps folders below applications/ to dashes ("kde-calc.desktop" may be kde/calc.desktop).
QString locateDesktopFile(const QString& id)
{
    QString candidate = id;
    QString found = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, candidate);
    for (qsizetype dash = candidate.indexOf(u'-'); found.isEmpty() && dash >= 0;
         dash = candidate.indexOf(u'-', dash + 1)) {
        candidate[dash] = u'/';
        found = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, candidate);
    }
    return found;
}

class DesktopSpreadsheetApps final : public SpreadsheetApps {
public:
    SpreadsheetApplication find() override
    {
        const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
        if (xdgMime.isEmpty())
            fail(Texts::tr("Не удается найти программу для таблиц Excel: не установлена программа xdg-mime, "
                           "которая определяет, чем открывать файлы."));
        QProcess query;
        query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), XlsxMimeType});
        if (!query.waitForFinished(XdgMimeTimeoutMs) || query.exitStatus() != QProcess::NormalExit) {
            query.kill();
            query.waitForFinished();
            fail(Texts::tr("Не удается найти программу для таблиц Excel: программа xdg-mime не ответила."));
        }
        const QString id = QString::fromLocal8Bit(query.readAllStandardOutput()).section(u'\n', 0, 0).trimmed();
        if (id.isEmpty())
            fail(Texts::tr("В системе не задана программа для таблиц Excel (.xlsx)."));
        const QString path = locateDesktopFile(id);
        if (path.isEmpty())
            fail(Texts::tr("Программа для таблиц Excel (%1) не установлена.").arg(id));
        const DesktopEntry entry = readDesktopEntry(path);
        SpreadsheetApplication app = ParseDesktopExec(entry.exec, entry.name.isEmpty() ? id : entry.name);
        const QString program = QFileInfo(app.program).isAbsolute()
                                    ? (QFileInfo(app.program).isExecutable() ? app.program : QString())
                                    : QStandardPaths::findExecutable(app.program);
        if (program.isEmpty())
            fail(Texts::tr("Не удается запустить программу для таблиц Excel \"%1\": не найден ее исполняемый "
                           "файл \"%2\".")
                     .arg(app.name, app.program));
        app.program = program;
        return app;
    }

    void open(const SpreadsheetApplication& app, const QString& workbook) override
    {
        QStringList arguments;
        for (const QString& a : app.arguments)
            arguments << (a == FilePlaceholder ? workbook : a);
        if (!QProcess::startDetached(app.program, arguments))
            fail(Texts::tr("Не удается запустить программу для таблиц Excel \"%1\".").arg(app.name));
    }
};

DesktopSpreadsheetApps& desktopApps()
{
    static DesktopSpreadsheetApps apps;
    return apps;
}

SpreadsheetApps* g_installed = nullptr;

// Splits an Exec value into words: blanks separate, double quotes group, and inside quotes a backslash
// takes the next character literally.
QStringList splitExec(const QString& exec)
{
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'"')
                quoted = false;
            else if (c == u'\\' && i + 1 < exec.size())
                word += exec[++i];
            else
                word += c;
        } else if (c == u'"') {
            quoted = true;
            inWord = true;
        } else if (c == u' ' || c == u'\t') {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted)
        fail(Texts::tr("Неверная командная строка программы для таблиц Excel: %1").arg(exec));
    if (inWord)
        words << word;
    return words;
}

}  // namespace

SpreadsheetApps& SpreadsheetApp() { return g_installed ? *g_installed : desktopApps(); }

void SetSpreadsheetApps(SpreadsheetApps* apps) { g_installed = apps; }

SpreadsheetApplication ParseDesktopExec(const QString& exec, const QString& name)
{
    const QStringList words = splitExec(exec);
    if (words.isEmpty())
        fail(Texts::tr("Не задана командная строка программы для таблиц Excel \"%1\".").arg(name));
    SpreadsheetApplication app;
    app.name = name;
    app.program = words.front();
    bool fileGiven = false;
    for (qsizetype w = 1; w < words.size(); ++w) {
        const QString& word = words[w];
        static const QStringList fileCodes{"%f", "%F", "%u", "%U"};
        if (fileCodes.contains(word)) {
            if (!fileGiven)
                app.arguments << FilePlaceholder;
            fileGiven = true;
            continue;
        }
        QString expanded;
        for (qsizetype i = 0; i < word.size(); ++i) {
            if (word[i] == u'%' && i + 1 < word.size()) {
                const QChar code = word[++i];
                if (code == u'%')
                    expanded += u'%';
                else if (code == u'c')
                    expanded += name;
                continue;  // other field codes (%i, %k, deprecated ones) are dropped
            }
            expanded += word[i];
        }
        if (!expanded.isEmpty() || !word.contains(u'%'))
            app.arguments << expanded;
    }
    if (!fileGiven)
        app.arguments << FilePlaceholder;
    return app;
}

}  // namespace fm

namespace {

// Without a spreadsheet application: offers to keep the workbook in a file the operator chooses.
void saveWorkbookInstead(TForm1& form, const QString& reason)
{
    const QString question = reason + Texts::tr("\n\nСохранить таблицу в файл .xlsx, чтобы открыть ее "
                                                "в программе для таблиц позже или на другом компьютере?");
    if (!fm::Prompts().askYesNo(&form, fm::ApplicationTitle(), question))
        return;
    fm::FileDialogSpec request;
    request.title = Texts::tr("Сохранение таблицы");
    request.filters = {Texts::tr("Книги Excel (*.xlsx)"), Texts::tr("Все файлы (*)")};
    request.defaultSuffix = QStringLiteral("xlsx");
    request.folderKind = QStringLiteral("workbook");
    const std::optional<QString> name = fm::Prompts().saveFileName(&form, request);
    if (!name)
        return;
    const int32_t n = fm::CheckedCount(form.Data);
    // Written whole or not at all (files/SafeWrite.h): a failure leaves a workbook of that name as it was.
    fm::WriteSeriesWorkbook(
        QFile::encodeName(*name).toStdString(), n,
        [&form](int32_t i) { return fm::WorkbookRow{form.Data.Time[i - 1], form.Data.Mass[i - 1]}; },
        [] { QCoreApplication::processEvents(); });
}

}  // namespace

void TForm1::ExcelClick()
{
    // The application comes first: without one nothing goes to the temporary folder, and the operator may
    // keep the workbook in a file of his own choosing instead.
    fm::SpreadsheetApps& apps = fm::SpreadsheetApp();
    fm::SpreadsheetApplication app;
    try {
        app = apps.find();
    } catch (const std::runtime_error& noApplication) {
        saveWorkbookInstead(*this, QString::fromUtf8(noApplication.what()));
        return;
    }

    const int32_t n = fm::CheckedCount(Data);  // the number of rows is fixed here
    // QDir::tempPath() is empty when the folder named by TMPDIR does not exist; never fall back to "/".
    const QString folder = QDir::tempPath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        throw std::runtime_error(Texts::tr("Не удается создать файл таблицы: временная папка \"%1\" не "
                                           "существует.")
                                     .arg(QDir::toNativeSeparators(qEnvironmentVariable("TMPDIR", folder)))
                                     .toStdString());
    QTemporaryFile file(folder + QStringLiteral("/Fallmass-XXXXXX.xlsx"));
    file.setAutoRemove(false);
    if (!file.open())
        throw std::runtime_error(Texts::tr("Не удается создать файл таблицы во временной папке \"%1\": %2")
                                     .arg(QDir::toNativeSeparators(folder), file.errorString())
                                     .toStdString());
    const QString path = file.fileName();
    file.close();
    // Thrown from the rows when the program is asked to end: no workbook, no application, no box.
    struct Ending {};
    try {
        // Pending events run after every row, so ticks may change the record meanwhile: each row reads
        // its sample as it is when the row is written.
        fm::WriteSeriesWorkbook(
            QFile::encodeName(path).toStdString(), n,
            [this](int32_t i) { return fm::WorkbookRow{Data.Time[i - 1], Data.Mass[i - 1]}; },
            [] {
                QCoreApplication::processEvents();
                if (fm::TerminationRequested())
                    throw Ending{};
            });
        apps.open(app, path);
    } catch (const Ending&) {
        QFile::remove(path);
    } catch (...) {
        QFile::remove(path);
        throw;
    }
}
