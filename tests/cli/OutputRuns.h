// SPDX-License-Identifier: GPL-3.0-or-later
// Running fallmass-analyze as a user's shell would, for the tests of its outputs: in a folder, with standard
// output to a file, a device or a pipe whose reader is gone, and under a file-size limit.
#pragma once

#include "record/MeasureFiles.h"
#include "support/FailingDisk.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace fm::test {


enum class StandardOutput { File, DevNull, DevFull, ClosedPipe };

struct ProgramRun {
    int status = -1;  // exit status, or minus the signal that ended the program
    std::string err;
};

// Runs the program with `args` in `folder` through /bin/sh, so a file-size limit is set as a user's shell
// would set it (`ulimit -f`), with standard output as asked.
inline ProgramRun analyzeIn(const std::string& folder, const std::vector<std::string>& args, StandardOutput out,
              std::optional<int> fileSizeBlocks = std::nullopt)
{
    std::string script = "cd \"$1\" || exit 99; shift; ";
    if (fileSizeBlocks)
        script += "ulimit -f " + std::to_string(*fileSizeBlocks) + " || exit 98; ";
    script += "exec \"$0\" \"$@\" 2>stderr.txt";
    std::vector<std::string> argv = {"/bin/sh", "-c", script, FALLMASS_ANALYZE, folder};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (std::string& a : argv)
        raw.push_back(a.data());
    raw.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeEnds[2] = {-1, -1};
    if (out == StandardOutput::File) {
        posix_spawn_file_actions_addopen(&actions, 1, (folder + "/stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    } else if (out == StandardOutput::DevNull || out == StandardOutput::DevFull) {
        posix_spawn_file_actions_addopen(&actions, 1, out == StandardOutput::DevNull ? "/dev/null" : "/dev/full",
                                         O_WRONLY, 0);
    } else {
        // The reading end is closed before the program starts: every write meets a reader that went away.
        if (::pipe(pipeEnds) != 0)
            return {};
        ::close(pipeEnds[0]);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    }
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, "/bin/sh", &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (pipeEnds[1] >= 0)
        ::close(pipeEnds[1]);
    ProgramRun r;
    if (spawned != 0)
        return r;
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    r.err = ReadBytes(folder + "/stderr.txt");
    return r;
}

inline void saveRecord(const std::string& path, double massScale)
{
    auto r = std::make_unique<MeasureRecord>();
    FillTestExample(r->data);
    for (int i = 0; i < r->data.Count; ++i)
        r->data.Mass[i] *= massScale;
    SaveMeasureFile(QFile::decodeName(QByteArray::fromStdString(path)), r->data);
}

// `strings` as execve takes them: pointers into the strings, ended by a null pointer.
inline std::vector<char*> execVector(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Whether the second user may run the program at all: a build under a private home (root's, in a fresh root)
// is out of its reach.
inline bool NobodyCanRun(const char* program)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        const bool may = ::setgid(test::NobodyId) == 0 && ::setuid(test::NobodyId) == 0 && ::access(program, X_OK) == 0;
        ::_exit(may ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace fm::test
