// SPDX-License-Identifier: GPL-3.0-or-later
// fallmass-analyze in English: where the language comes from (--lang, the settings file, the locale), no
// Russian word on standard output or standard error or in the report and table, the file formats and the
// numbers the same in every language, and --lang ru giving the very bytes of a run in the C locale.
#include "AnalyzeFixtures.h"
#include "support/VisibleTexts.h"

namespace fm {
namespace {

using namespace fm::test;

// A Russian letter of Windows-1251: А..я, Ё and ё.
bool HasCyrillic1251(const QByteArray& bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b >= 0xC0 || b == 0xA8 || b == 0xB8;
    });
}

bool hasCyrillic(const std::string& utf8)
{
    return HasCyrillic(QString::fromStdString(utf8));
}

// A workbook without the time of writing its zip headers hold (local file headers and central directory),
// so that two workbooks written at different times compare by their contents.
QByteArray withoutZipTimes(QByteArray zip)
{
    const struct {
        QByteArrayView signature;
        qsizetype timeAt;
    } headers[] = {{"PK\x03\x04", 10}, {"PK\x01\x02", 12}};
    for (const auto& h : headers)
        for (qsizetype at = zip.indexOf(h.signature); at >= 0; at = zip.indexOf(h.signature, at + 4))
            if (at + h.timeAt + 4 <= zip.size())
                zip.replace(at + h.timeAt, 4, QByteArray(4, '\0'));
    return zip;
}

QByteArray readAll(const QString& file)
{
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    return f.readAll();
}

class AnalyzeLanguage : public AnalyzeProcess {
protected:
    // The environment of a run under `locale` (LANG; LC_ALL and LC_MESSAGES unset, as a desktop session has
    // them) with a settings folder of the test's own, which holds fallmass.conf once writeSettings is called.
    QProcessEnvironment environment(const QString& locale) const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.remove(QStringLiteral("LC_ALL"));
        e.remove(QStringLiteral("LC_MESSAGES"));
        e.insert(QStringLiteral("LANG"), locale);
        e.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        return e;
    }

    // The C locale the other process tests run under, with the same settings folder.
    QProcessEnvironment cLocale() const
    {
        QProcessEnvironment e = environment(QStringLiteral("C.UTF-8"));
        e.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        return e;
    }

    void writeSettings(const char* language) const
    {
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("config/fallmass"))));
        QFile conf(path(QStringLiteral("config/fallmass/fallmass.conf")));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(QByteArray("[General]\nlanguage=") + language + "\n");
    }
};

// The help, a wrong command line, a --lang that names no language and an input that cannot be read: in
// English, with the status each has in Russian.
TEST_F(AnalyzeLanguage, EnglishMessagesHoldNoRussian)
{
    const QString file = save("good.dat", settlingRecord()->data);
    const struct {
        QStringList args;
        int status;
        const char* out;  // the start of standard output
        const char* err;  // part of standard error
    } cases[] = {
        {{"--help"}, 0, "Usage: fallmass-analyze", ""},
        {{"-h", "--lang", "en"}, 0, "Usage: fallmass-analyze", ""},
        {{"--bogus", file}, 2, "", "fallmass-analyze: unknown option --bogus\nUsage: fallmass-analyze"},
        {{file, "--report"}, 2, "", "option --report has no value"},
        {{file, "--interval", "0.8:0.2"}, 2, "", "0 <= FROM <= TO <= 1, given '0.8:0.2'"},
        {{file, file, "--report", path("r.txt")}, 2, "", "%f"},
        // A value that names no language is a wrong command line, told in the language chosen without it.
        {{"--lang", "de", file}, 2, "", "--lang: expected ru or en, given 'de'"},
        {{"--lang=", file}, 2, "", "option --lang has an empty value"},
        {{"--help", "--lang"}, 2, "", "option --lang has no value"},
        {{path("missing.dat")}, 3, "", "missing.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ProcessRun run = analyze(c.args, environment(QStringLiteral("en_US.UTF-8")));
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.out.rfind(c.out, 0), 0u) << run.out;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        EXPECT_FALSE(hasCyrillic(run.out)) << run.out;
        EXPECT_FALSE(hasCyrillic(run.err)) << run.err;
    }
    EXPECT_FALSE(QFile::exists(path("r.txt")));
    // The help names the option and keeps the version.
    const ProcessRun help = analyze({"--help"}, environment(QStringLiteral("en_US.UTF-8")));
    EXPECT_NE(help.out.find("  --lang ru|en            "), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("Fallmass " FALLMASS_VERSION), std::string::npos) << help.out;
}

// The language of a run: --lang (the last valid one among the options), else the settings file, else the
// locale. A --lang after "--", or taken as another option's value, is no choice of language. A wrong
// option shows which language the program chose.
TEST_F(AnalyzeLanguage, ChosenFromTheCommandLineThenTheSettingsThenTheLocale)
{
    const char* const english = "fallmass-analyze: unknown option --bogus\nUsage:";
    const char* const russian = "fallmass-analyze: неизвестный параметр --bogus\nИспользование:";
    const struct {
        const char* name;
        const char* locale;
        const char* settings;  // fallmass.conf's language, none when null
        QStringList args;
        const char* err;
    } cases[] = {
        {"Russian locale", "ru_RU.UTF-8", nullptr, {}, russian},
        {"English locale", "en_US.UTF-8", nullptr, {}, english},
        {"German locale", "de_DE.UTF-8", nullptr, {}, english},
        {"C locale", "C", nullptr, {}, russian},
        {"--lang en under a Russian locale", "ru_RU.UTF-8", nullptr, {"--lang", "en"}, english},
        {"--lang=EN under a Russian locale", "ru_RU.UTF-8", nullptr, {"--lang=EN"}, english},
        {"--lang ru under an English locale", "en_US.UTF-8", nullptr, {"--lang", "ru"}, russian},
        {"settings under a Russian locale", "ru_RU.UTF-8", "en", {}, english},
        {"settings under an English locale", "en_US.UTF-8", "ru", {}, russian},
        {"--lang over the settings", "ru_RU.UTF-8", "en", {"--lang", "ru"}, russian},
        {"the last --lang", "ru_RU.UTF-8", nullptr, {"--lang", "ru", "--lang=en"}, english},
        {"an unknown --lang leaves the valid one", "ru_RU.UTF-8", nullptr, {"--lang=en", "--lang=xx"}, english},
        {"a --lang after --", "en_US.UTF-8", "ru", {"--bogus", "--", "--lang", "en"}, russian},
        {"a --lang as a report's name", "ru_RU.UTF-8", nullptr, {"--report", "--lang", "en"}, russian},
        {"a --lang after a flag", "ru_RU.UTF-8", nullptr, {"--json", "--lang", "en"}, english},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path(QStringLiteral("config/fallmass/fallmass.conf")));
        if (c.settings)
            writeSettings(c.settings);
        const ProcessRun run = analyze(QStringList{"--bogus"} + c.args, environment(QString::fromLatin1(c.locale)));
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
    }
}

// A whole run with every output. In English: no Russian on standard output and standard error, none in the
// report and the table, whose lines keep their number; the measurement files, the workbook, the summary
// file and JSON's keys and numbers are the Russian run's (the workbook apart from the time it was written).
// With --lang ru every byte is the C locale's.
TEST_F(AnalyzeLanguage, EveryOutputInEnglishAndTheFileFormatsUnchanged)
{
    const QString input = save("series.dat", settlingRecord()->data);
    struct Run {
        ProcessRun process;
        ProcessRun json;
        std::map<QString, QByteArray> files;
    };
    const QStringList outputs = {"--report", "r.txt",   "--table", "t.csv",   "--xlsx",  "s.xlsx",
                                 "--txt",    "s.txt",   "--dat",   "s.dat",   "--chart", "c.png",
                                 "--picture", "p.bmp",  "--summary", "sum.csv"};
    auto run = [&](const QString& folder, const QProcessEnvironment& env, const QStringList& extra) {
        EXPECT_TRUE(QDir(dir.path()).mkdir(folder));
        QStringList args = {input, "--separator", "."};
        for (qsizetype i = 0; i < outputs.size(); i += 2)
            args << outputs[i] << path(folder + '/' + outputs[i + 1]);
        Run r;
        r.process = analyze(args + extra, env);
        r.json = analyze(QStringList{input, "--separator", ".", "--json"} + extra, env);
        for (qsizetype i = 1; i < outputs.size(); i += 2)
            r.files[outputs[i]] = readAll(path(folder + '/' + outputs[i]));
        r.files["s.xlsx"] = withoutZipTimes(r.files["s.xlsx"]);
        return r;
    };
    const Run russian = run("ru", cLocale(), {});
    const Run english = run("en", environment(QStringLiteral("en_US.UTF-8")), {});
    const Run chosenRussian = run("lang-ru", environment(QStringLiteral("en_US.UTF-8")), {"--lang", "ru"});
    ASSERT_EQ(russian.process.status, 0) << russian.process.err;
    ASSERT_TRUE(hasCyrillic(russian.process.out)) << "the Russian run must show what the English one must not";

    EXPECT_EQ(english.process.status, 0) << english.process.err;
    EXPECT_FALSE(hasCyrillic(english.process.out)) << english.process.out;
    EXPECT_FALSE(hasCyrillic(english.process.err)) << english.process.err;
    EXPECT_EQ(splitLines(english.process.out).size(), splitLines(russian.process.out).size());
    // The report is Windows-1251, the table UTF-8; both CR LF.
    EXPECT_FALSE(HasCyrillic1251(english.files.at("r.txt"))) << english.files.at("r.txt").toStdString();
    EXPECT_FALSE(hasCyrillic(english.files.at("t.csv").toStdString())) << english.files.at("t.csv").toStdString();
    for (const char* layout : {"r.txt", "t.csv"})
        EXPECT_EQ(english.files.at(layout).count("\r\n"), russian.files.at(layout).count("\r\n")) << layout;
    for (const char* format : {"s.dat", "s.txt", "s.xlsx", "sum.csv"}) {
        SCOPED_TRACE(format);
        EXPECT_FALSE(russian.files.at(format).isEmpty());
        EXPECT_TRUE(english.files.at(format) == russian.files.at(format));
    }
    EXPECT_FALSE(english.files.at("c.png").isEmpty());
    EXPECT_FALSE(english.files.at("p.bmp").isEmpty());

    // JSON: the texts for people translated, every key, code and number as in Russian.
    EXPECT_FALSE(hasCyrillic(english.json.out)) << english.json.out;
    auto withoutTexts = [](const std::string& line) {
        json j = json::parse(line);
        for (const char* text : {"report", "messages", "error", "warnings"})
            j.erase(text);
        return j;
    };
    EXPECT_EQ(withoutTexts(english.json.out), withoutTexts(russian.json.out));

    EXPECT_EQ(chosenRussian.process.status, russian.process.status);
    EXPECT_EQ(chosenRussian.process.out, russian.process.out);
    EXPECT_EQ(chosenRussian.process.err, russian.process.err);
    EXPECT_EQ(chosenRussian.json.out, russian.json.out);
    for (qsizetype i = 1; i < outputs.size(); i += 2) {
        SCOPED_TRACE(outputs[i].toStdString());
        EXPECT_TRUE(chosenRussian.files.at(outputs[i]) == russian.files.at(outputs[i]));
    }
}

// A German locale speaks English and keeps its decimal comma: the table's numbers are those of a Russian
// locale, which has the comma too.
TEST_F(AnalyzeLanguage, GermanLocaleKeepsTheDecimalComma)
{
    const QString input = save("series.dat", settlingRecord()->data);
    const ProcessRun german = analyze({input}, environment(QStringLiteral("de_DE.UTF-8")));
    const ProcessRun russian = analyze({input}, environment(QStringLiteral("ru_RU.UTF-8")));
    ASSERT_EQ(german.status, 0) << german.err;
    EXPECT_FALSE(hasCyrillic(german.out)) << german.out;
    const TextOutput g = parseText(german.out);
    const TextOutput r = parseText(russian.out);
    ASSERT_GT(g.table.size(), 2u);
    EXPECT_EQ(std::vector(g.table.begin() + 1, g.table.end()), std::vector(r.table.begin() + 1, r.table.end()));
    EXPECT_NE(german.out.find(','), std::string::npos) << german.out;
}

}  // namespace
}  // namespace fm
