// SPDX-License-Identifier: GPL-3.0-or-later
// fallmass-analyze's inputs as a shell hands them over: names are bytes, and a name may stand for a FIFO or
// a device. The program is started with its arguments' own bytes (QProcess would re-encode them as UTF-8)
// and under timeout(1), so a program that waits for ever fails the test with status 124.
#include "record/MeasureFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr char TimeoutSeconds[] = "60";

struct SpawnedRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class AnalyzeInput : public ::testing::Test {
protected:
    std::string path(const std::string& name) const
    {
        return QFile::encodeName(m_dir.path()).toStdString() + '/' + name;
    }

    SpawnedRun analyze(const std::vector<std::string>& args) const
    {
        std::vector<std::string> command = {"timeout", "-k", "5", TimeoutSeconds, FALLMASS_ANALYZE};
        command.insert(command.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : command)
            argv.push_back(arg.data());
        argv.push_back(nullptr);

        const std::string out = path("stdout"), err = path("stderr");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t child = -1;
        const int spawned = posix_spawnp(&child, "timeout", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        SpawnedRun run;
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start timeout: " << spawned;
            return run;
        }
        int status = 0;
        waitpid(child, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = readFile(out);
        run.err = readFile(err);
        return run;
    }

    // A short record of evenly spaced samples, saved under a plain name and renamed to `name`'s bytes.
    void saveRecord(const std::string& name, int32_t count) const
    {
        auto record = std::make_unique<MeasureRecord>();
        FillTestExample(record->data);
        record->data.Count = count;
        const std::string plain = path("plain.dat");
        fm::SaveMeasureFile(QFile::decodeName(QByteArray::fromStdString(plain)), record->data);
        ASSERT_EQ(::rename(plain.c_str(), path(name).c_str()), 0);
    }

    QTemporaryDir m_dir;
};

// Given a FIFO, an open would wait for ever for a writer. Every input that is not a regular file is refused
// at once, by name, with the status of a file that cannot be read; the other inputs still run.
TEST_F(AnalyzeInput, NotRegularFilesAreRefusedAtOnceWithStatusThree)
{
    ASSERT_EQ(::mkfifo(path("p.dat").c_str(), 0600), 0);
    saveRecord("good.dat", 300);
    struct Case {
        std::string file;
        const char* kind;
    };
    const Case cases[] = {
        {path("p.dat"), "именованный канал"},
        {"/dev/zero", "устройство"},
        {path(""), "папка"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const SpawnedRun run = analyze({c.file, path("good.dat"), "--json"});
        EXPECT_EQ(run.status, 3) << run.err;
        EXPECT_NE(run.err.find(c.file), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.kind), std::string::npos) << run.err;
        // The good file after it is analysed as usual: two JSON lines, the second with its report.
        std::istringstream lines(run.out);
        std::string first, second;
        std::getline(lines, first);
        std::getline(lines, second);
        ASSERT_FALSE(second.empty()) << run.out;
        EXPECT_EQ(nlohmann::json::parse(second)["count"], 300);
    }
}

// A name made of Windows-1251 bytes (not UTF-8) reached the system as U+FFFD and was "not found".
TEST_F(AnalyzeInput, NamesThatAreNotUtf8AreRead)
{
    const std::string name = "\xef\xf0\xee\xe1\xe0.dat";  // "проба" in Windows-1251
    saveRecord(name, 250);
    const SpawnedRun run = analyze({path(name), "--json"});
    ::unlink(path(name).c_str());  // QTemporaryDir cannot see such a name to remove it
    EXPECT_EQ(run.status, 0) << run.err;
    ASSERT_FALSE(run.out.empty()) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out)["count"], 250);
}

// Output names went through QString and back: bytes that are not UTF-8 came out as U+FFFD, so the reports of
// two inputs named in Windows-1251 landed in one file, and a name of its own replaced an unrelated "\uFFFD.dat".
// The file written is the file named, byte for byte, and so is the name in a message.
TEST_F(AnalyzeInput, OutputNamesThatAreNotUtf8AreWrittenAsNamed)
{
    const std::string probe = "\xef\xf0\xee\xe1\xe0";  // "проба" in Windows-1251
    const std::string trials = "\xee\xef\xfb\xf2\xfb";  // "опыты"
    const std::string replacement = "\xef\xbf\xbd";    // U+FFFD in UTF-8, what a lossy decoding gives
    saveRecord(probe + ".dat", 250);
    saveRecord(trials + ".dat", 300);
    {
        std::ofstream unrelated(path(replacement + ".dat"), std::ios::binary);
        unrelated << "unrelated";
    }
    const std::vector<std::string> inputs = {path(probe + ".dat"), path(trials + ".dat")};

    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> written;  // every file the run must leave, by its bytes
    };
    const Case cases[] = {
        {"a report per input through %f", {inputs[0], inputs[1], "--report", path("%f.txt")},
         {path(probe + ".txt"), path(trials + ".txt")}},
        {"a measurement file", {inputs[0], "--dat", path("\xff.dat")}, {path("\xff.dat")}},
        {"two outputs", {inputs[0], "--report", path("\xff.txt"), "--table", path("\xfe.txt")},
         {path("\xff.txt"), path("\xfe.txt")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SpawnedRun run = analyze(c.args);
        EXPECT_EQ(run.status, 0) << run.err;
        for (const std::string& file : c.written) {
            EXPECT_FALSE(readFile(file).empty()) << file;
            ::unlink(file.c_str());
        }
        EXPECT_EQ(readFile(path(replacement + ".dat")), "unrelated");
        EXPECT_TRUE(readFile(path(replacement + ".txt")).empty());
    }
    // The two reports were each other's before: each holds its own input's report.
    const SpawnedRun both = analyze({inputs[0], inputs[1], "--report", path("%f.txt")});
    EXPECT_EQ(both.status, 0) << both.err;
    EXPECT_NE(readFile(path(probe + ".txt")), readFile(path(trials + ".txt")));

    // A message names the file as given.
    const SpawnedRun failed = analyze({inputs[0], "--report", path("\xff/r.txt")});
    EXPECT_EQ(failed.status, 3);
    EXPECT_NE(failed.err.find(path("\xff/r.txt")), std::string::npos) << failed.err;

    for (const std::string& name : {probe + ".dat", trials + ".dat", probe + ".txt", trials + ".txt",
                                    replacement + ".dat"})
        ::unlink(path(name).c_str());
}

}  // namespace
