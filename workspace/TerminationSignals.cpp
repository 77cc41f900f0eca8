// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/TerminationSignals.h"

#include "files/WriteTermination.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fm {

namespace {

int g_signalPipe[2] = {-1, -1};
std::atomic<bool> g_terminationRequested{false};

extern "C" void WriteSignalByte(int signal)
{
    // A file being written cannot wait for the event loop (a save blocked on a slow disk would keep the
    // program from ending): its temporary file goes and the program ends here.
    fm::EndIfWriting(signal);
    g_terminationRequested.store(true);
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

bool TerminationRequested() { return g_terminationRequested.load(); }

void QuitOnTerminationSignals(QCoreApplication& app)
{
    if (g_signalPipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalPipe) != 0)
        return;  // the default actions stay: the program still ends, only less tidily
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char bytes[16];
        while (::read(g_signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        // Every event loop ends, the modal ones too (a question, a dialog), and no window is asked whether
        // it may close: nobody may be there to answer. quit() would ask the windows first.
        QCoreApplication::exit(0);
    });
    struct sigaction action = {};
    action.sa_handler = WriteSignalByte;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
}

}  // namespace fm
