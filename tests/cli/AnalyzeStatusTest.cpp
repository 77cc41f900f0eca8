// SPDX-License-Identifier: GPL-3.0-or-later
// fallmass-analyze run as a process: each exit status with its message, a failure ending an input at its
// step, the start of Qt's application only when a picture is drawn, several files with the summary, and the
// archive of polled series never written over.
#include "AnalyzeFixtures.h"

namespace fm {
namespace {

using namespace fm::test;

TEST_F(AnalyzeProcess, ExitStatusNamesTheKindOfFailure)
{
    auto good = settlingRecord();
    const QString file = save("good.dat", good->data);
    QFile refused(path("refused.dat"));  // a record claiming 20000 samples
    ASSERT_TRUE(refused.open(QIODevice::WriteOnly));
    const int32_t tooMany = 20000;
    refused.write(reinterpret_cast<const char*>(&tooMany), sizeof tooMany);
    refused.close();
    const QString missingFolder = path("no/such/folder/r.txt");
    // Samples that are not numbers: refused as "Открыть" refuses them, naming the first one.
    auto notANumber = settlingRecord();
    notANumber->data.Mass[4] = std::nan("");
    save("nan.dat", notANumber->data);
    auto infinite = settlingRecord();
    infinite->data.Time[6] = HUGE_VAL;
    infinite->data.Mass[9] = std::nan("");
    save("inf.dat", infinite->data);

    const struct {
        QStringList args;
        int status;
        const char* err;
    } cases[] = {
        {{file}, 0, ""},
        {{"--test-example", "--json"}, 0, ""},
        {{"--bogus", file}, 2, "неизвестный параметр --bogus"},
        {{}, 2, "не задан файл измерений"},
        {{file, "--interval", "0.8:0.2"}, 2, "--interval"},
        {{file, "--interval", "0.2"}, 2, "--interval"},
        {{file, "--separator", ";"}, 2, "--separator"},
        {{file, "--smooth", "-1"}, 2, "--smooth"},
        {{file, "--smooth", "1.5"}, 2, "--smooth"},
        {{file, "--points", "many"}, 2, "--points"},
        {{file, "--chart", "c.png", "--size", "20x20"}, 2, "--size"},
        {{file, "--chart", "c.png", "--mode", "ByCurve"}, 2, "--mode"},
        {{file, "--mode", "ByLine"}, 2, "--chart"},
        {{file, "--report"}, 2, "у параметра --report нет значения"},
        // An empty value is a slip (an unset shell variable), never "no report".
        {{file, "--report="}, 2, "у параметра --report пустое значение"},
        {{file, "--report", ""}, 2, "у параметра --report пустое значение"},
        {{file, "--json=1"}, 2, "параметр --json не принимает значения"},
        {{file, "--test-example"}, 2, "--test-example"},
        {{file, file, "--report", path("r.txt")}, 2, "%f"},
        {{path("missing.dat")}, 3, "missing.dat"},
        {{path("refused.dat")}, 3, "20000"},
        {{file, "--report", missingFolder}, 3, "r.txt"},
        {{file, path("missing.dat")}, 3, "missing.dat"},
        {{path("nan.dat")}, 3, "в отсчете 5 масса — не число (NaN)"},
        {{path("inf.dat")}, 3, "в отсчете 7 время — бесконечность"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ProcessRun run = analyze(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        if (c.status == 2) {
            EXPECT_EQ(run.out, "");
            EXPECT_NE(run.err.find("Использование: fallmass-analyze"), std::string::npos);
        }
    }
    EXPECT_FALSE(QFile::exists(path("r.txt")));
}

// The help, the version and a wrong command line start no Qt application: with a platform plugin that
// does not exist they still answer, while a run that draws its pictures needs one.
TEST_F(AnalyzeProcess, HelpVersionAndUsageErrorsStartNoQtApplication)
{
    QProcessEnvironment noPlatform = QProcessEnvironment::systemEnvironment();
    noPlatform.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));

    const ProcessRun help = analyze({"--help"}, noPlatform);
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_EQ(help.out.rfind("Использование: fallmass-analyze", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("Fallmass " FALLMASS_VERSION), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos);
    EXPECT_EQ(help.err, "");

    const ProcessRun version = analyze({"--version"}, noPlatform);
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(version.out, "fallmass-analyze (Fallmass) " FALLMASS_VERSION "\n");

    const ProcessRun wrong = analyze({"--points"}, noPlatform);
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("у параметра --points нет значения"), std::string::npos) << wrong.err;

    // Too few samples: the calculation stops before any picture.
    auto two = makeRecord(2, [](int k) { return 0.1 * k; });
    const ProcessRun early = analyze({save("two.dat", two->data)}, noPlatform);
    EXPECT_EQ(early.status, 1) << early.err;

    const ProcessRun drawing = analyze({"--test-example"}, noPlatform);
    EXPECT_NE(drawing.status, 0) << "the picture needs the platform plugin";
}

// The outputs are written in the windows' order although the pictures are drawn and the large outputs and
// the calculation made ahead: a failure ends the input at its own step, the outputs before it written, none
// after it, with the status docs/cli.md names for it, and the program ends (a drawing that fails holds
// nothing up). A picture or workbook that cannot be made is no file error; a thread that cannot be started
// only costs the work ahead its overlap.
TEST_F(AnalyzeProcess, AFailureEndsTheInputAtItsStepWithEveryOutputBeforeItWritten)
{
    const std::vector<std::pair<QString, QString>> order = {
        {"--chart", "c.png"}, {"--dat", "s.dat"},   {"--txt", "s.txt"},     {"--xlsx", "s.xlsx"},
        {"--table", "t.csv"}, {"--report", "r.txt"}, {"--picture", "p.bmp"},
    };
    // A chart whose range overflows: its drawing throws.
    auto huge = makeRecord(4, [](int k) { return (k % 2 == 0 ? -1 : 1) * std::numeric_limits<double>::max(); });
    const QString hugeFile = save("huge.dat", huge->data);
    struct Case {
        const char* name;
        int failingStep;  // the first output not written
        QStringList extra;
        int status;
        const char* err;
        bool unwritable = false;           // the failing step's output is a folder
        const char* failingCall = nullptr; // a library call that fails
        QString input = {};                // the test example when empty
    };
    const int none = int(order.size());
    const Case cases[] = {
        {"chart unwritable", 0, {}, 3, "c.png", true},
        {"text export unwritable", 2, {}, 3, "s.txt", true},
        {"workbook unwritable", 3, {}, 3, "s.xlsx", true},
        {"arithmetic fault", 4, {"--liquid-density", "2700"}, 1, "Деление на ноль"},
        {"picture unwritable", 6, {}, 3, "p.bmp", true},
        {"chart cannot be drawn", 0, {}, 1, "Переполнение", false, nullptr, hugeFile},
        {"chart cannot be encoded", 0, {}, 1, "Не удается преобразовать рисунок 450 × 220 в формат PNG", false, "png"},
        {"workbook cannot be made", 3, {}, 1, "Не удается сжать данные таблицы", false, "deflate"},
        {"no thread to work ahead", none, {}, 0, "", false, "thread"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        QDir(folder.path()).mkdir(QStringLiteral("out"));
        QStringList args = {"--separator", "."};
        args += c.input.isEmpty() ? QStringList{"--test-example"} : QStringList{c.input};
        for (size_t k = 0; k < order.size(); ++k) {
            if (int(k) == c.failingStep && c.unwritable)
                QDir(folder.path()).mkpath(QStringLiteral("out/") + order[k].second);
            args << order[k].first << folder.filePath(QStringLiteral("out/") + order[k].second);
        }
        args += c.extra;
        const ProcessRun run = analyze(args, failingCall(c.failingCall));
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        for (size_t k = 0; k < order.size(); ++k) {
            const QFileInfo file(folder.filePath(QStringLiteral("out/") + order[k].second));
            EXPECT_EQ(file.isFile(), int(k) < c.failingStep) << order[k].second.toStdString();
        }
    }
}

// An arithmetic fault that ends a calculation reads in Russian on standard error and in the JSON.
TEST_F(AnalyzeProcess, ArithmeticFaultsAreReportedInRussian)
{
    const ProcessRun run = analyze({"--test-example", "--json", "--liquid-density", "2700"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("Деление на ноль"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Floating point"), std::string::npos) << run.err;
    const nlohmann::json j = nlohmann::json::parse(run.out);
    EXPECT_EQ(j["error"], "Деление на ноль");
}

TEST_F(AnalyzeProcess, SeveralFilesGetTheirOwnOutputsAndOneSummary)
{
    auto settling = settlingRecord();
    auto few = makeRecord(2, [](int k) { return 0.1 * k; });
    const QStringList files = {save("settling.dat", settling->data), save("few.dat", few->data),
                               path("missing.dat")};
    const QString summary = path("summary.csv");
    const ProcessRun run = analyze(files + QStringList{"--separator", ".", "--summary", summary, "--report",
                                                        path("%f-report.txt"), "--chart", path("%f.png")});
    EXPECT_EQ(run.status, 3);  // the worst of 0, 1 and 3

    const std::vector<std::string> lines = splitLines(run.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "==> " + files[0].toStdString() + " <==");
    EXPECT_NE(run.out.find("\n==> " + files[1].toStdString() + " <==\n"), std::string::npos);
    EXPECT_NE(run.out.find("\n==> " + files[2].toStdString() + " <==\n"), std::string::npos);
    EXPECT_TRUE(QFile::exists(path("settling-report.txt")));
    EXPECT_FALSE(QFile::exists(path("few-report.txt")));  // no report for two samples
    EXPECT_EQ(QImage(path("settling.png")).size(), QSize(450, 220));
    EXPECT_EQ(QImage(path("few.png")).size(), QSize(450, 220));

    const ProcessRun single = analyze({files[0], "--json", "--separator", "."});
    const json j = json::parse(single.out);
    QFile csv(summary);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = csv.readAll().split('\n');
    ASSERT_EQ(rows.size(), 5);  // header, three files, nothing after the last CR LF
    EXPECT_EQ(rows[0], "file,count,chosen,Gaudin d50,Gaudin Q,Rosin-Rammler d50,Rosin-Rammler Q,Normal d50,Normal Q,"
                       "LogNormal d50,LogNormal Q,curve best,\"curve D10, um\",\"curve D50, um\",\"curve D90, um\","
                       "run\r");
    const QList<QByteArray> first = rows[1].trimmed().split(',');
    ASSERT_EQ(first.size(), 16);
    EXPECT_EQ(first[0].toStdString(), files[0].toStdString());
    EXPECT_EQ(first[1], "400");
    EXPECT_EQ(first[2].toStdString(), j["laws"][j["chosen"].get<int>() - 1]["name"].get<std::string>());
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(first[3 + 2 * k].toDouble(), j["laws"][k]["median"].get<double>(), 1e-12) << k;
        EXPECT_NEAR(first[4 + 2 * k].toDouble(), j["laws"][k]["Q"].get<double>(), 1e-12) << k;
    }
    // The curve fit's columns: its best law, D10, D50 and D90 as in the JSON, and the run's verdict.
    const json& fit = j["curve_fit"];
    ASSERT_TRUE(fit["best"].is_string());
    EXPECT_EQ(first[11].toStdString(), fit["best"].get<std::string>());
    for (const json& law : fit["laws"]) {
        if (law["name"] != fit["best"])
            continue;
        EXPECT_NEAR(first[12].toDouble(), law["d10_um"].get<double>(), 1e-9);
        EXPECT_NEAR(first[13].toDouble(), law["d50_um"].get<double>(), 1e-9);
        EXPECT_NEAR(first[14].toDouble(), law["d90_um"].get<double>(), 1e-9);
    }
    EXPECT_EQ(first[15].toStdString(), j["run"]["verdict"].get<std::string>());
    // Two samples stop the calculation before the curve fit, as a file that cannot be read stops everything.
    EXPECT_EQ(rows[2].trimmed(), QByteArray(files[1].toLocal8Bit() + ",2" + QByteArray(14, ',')));
    EXPECT_EQ(rows[3].trimmed(), QByteArray(files[2].toLocal8Bit() + QByteArray(15, ',')));
    // The same table closes the text output, without the curve fit's columns (not computed there).
    EXPECT_NE(run.out.find("\n\nfile\tcount\tchosen\t"), std::string::npos);
    EXPECT_EQ(run.out.find("curve best"), std::string::npos);
    EXPECT_EQ(lines.back().substr(0, files[2].size()), files[2].toStdString());

    const ProcessRun jsonRun = analyze(files + QStringList{"--json"});
    const std::vector<std::string> objects = splitLines(jsonRun.out);
    ASSERT_EQ(objects.size(), 3u);  // one object per file and no summary
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(json::parse(objects[i])["file"], files[static_cast<int>(i)].toStdString());
}

// The archive of Fallmass's polled series is never written over, whatever output names one of its files:
// the run is refused before anything is written. A new file there is an ordinary output.
TEST_F(AnalyzeProcess, OutputsNeverReplaceAnArchivedSeries)
{
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
    ASSERT_TRUE(QDir(dir.path()).mkpath("fallmass/series"));
    auto series = settlingRecord();
    const QString archived = save("fallmass/series/2026-12-17_14-03-22.dat", series->data);
    const QByteArray before = [&] {
        QFile f(archived);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const QString alsoReport = path("r.txt");

    for (const char* option : {"--dat", "--report", "--picture"}) {
        SCOPED_TRACE(option);
        const ProcessRun run = analyze({"--test-example", "--report", alsoReport, option, archived});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(archived.toStdString()), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("архива"), std::string::npos) << run.err;
        QFile f(archived);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
        EXPECT_FALSE(QFile::exists(alsoReport)) << "nothing is written";
    }
    const QString fresh = path("fallmass/series/cut.dat");
    EXPECT_EQ(analyze({"--test-example", "--dat", fresh}).status, 0);
    EXPECT_EQ(QFileInfo(fresh).size(), 160040);
    if (dataHome.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHome);
}


}  // namespace
}  // namespace fm
