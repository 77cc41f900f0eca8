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

constexpr char kTimeoutSeconds[] = "60";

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
        std::vector<std::string> command = {"timeout", "-k", "5", kTimeoutSeconds, FALLMASS_ANALYZE};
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

// Given a FIFO the program used to wait for ever for a writer. Every input that is not a regular file is
// refused at once, by name, with the status of a file that cannot be read; the other inputs still run.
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

}  // namespace
