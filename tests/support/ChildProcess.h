// SPDX-License-Identifier: GPL-3.0-or-later
// A test body run in a forked child process: for what may kill, hang or limit the process that runs it (a
// file-size limit, another user, a read that waits for ever), without touching the test process. Plain
// POSIX, no Qt.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace fm::test {

// How the child ended and what it reported.
struct ChildRun {
    bool exited = false;  // returned from the body and handed its whole report over
    int status = 0;       // as waitpid gives it
    std::string report;   // what the body returned, or as much of it as arrived
};

// Runs body() in a forked child and hands its returned text to the parent. With `alarmSeconds`, a body still
// running after that time is ended by SIGALRM (exited is then false). The child leaves with _exit, so nothing
// of the test process (its atexit handlers, its buffers) runs twice.
inline ChildRun RunChild(const std::function<std::string()>& body, unsigned alarmSeconds = 0)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {false, 0, "pipe failed"};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(channel[0]);
        if (alarmSeconds > 0)
            ::alarm(alarmSeconds);
        const std::string report = body();
        std::size_t done = 0;
        while (done < report.size()) {
            const ssize_t n = ::write(channel[1], report.data() + done, report.size() - done);
            if (n <= 0)
                break;
            done += std::size_t(n);
        }
        ::_exit(done == report.size() ? 0 : 1);
    }
    ::close(channel[1]);
    ChildRun run;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        run.report.append(buffer, std::size_t(n));
    ::close(channel[0]);
    ::waitpid(pid, &run.status, 0);
    run.exited = WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
    return run;
}

}  // namespace fm::test
