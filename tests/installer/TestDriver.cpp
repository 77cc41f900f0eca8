// SPDX-License-Identifier: GPL-3.0-or-later
// Small driver builds for Pondset's tests: real shared libraries, one per make (their bytes differ), and
// builds that misbehave while they are loaded. They are only loaded and copied, never called.
//   TEST_DRIVER_WITHOUT_GETWRES   no GetWRes
//   TEST_DRIVER_DATA_EXPORTS      the four names exported as variables, not functions
//   TEST_DRIVER_HUGE              1.5 GiB of zero-filled data: more than a trial load may map
//   TEST_DRIVER_AT_LOAD=n         a constructor that 1: _exit(0)s, 2: blocks for ever, 3: exit(0)s,
//                                 4: leaves a background process behind that holds every descriptor,
//                                 5: detaches one (fork, setsid, fork again) that starts a child of its own;
//                                    both sleep for ever holding them; returns once both are noted,
//                                 6: raises SIGKILL, 7: detaches a process that forks and ends without
//                                    end, so the one alive keeps changing (its session's id is noted)
// A misbehaving constructor first writes the ids of the processes that linger (the loading one, or the
// background ones), one a line, to the file named by PONDSET_TEST_PID_FILE, so a test can see that they
// were ended.
#include <cstdio>
#include <cstdlib>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#define TEST_EXPORT __attribute__((visibility("default")))

// Makes the builds of the makes differ in content and in length.
extern "C" TEST_EXPORT const char PondsetTestMake[TEST_DRIVER_SIZE] = TEST_DRIVER_MAKE;

#if defined(TEST_DRIVER_DATA_EXPORTS)
extern "C" TEST_EXPORT const char InitPondlink[16] = "InitPondlink";
extern "C" TEST_EXPORT const char DonePondlink[16] = "DonePondlink";
extern "C" {
TEST_EXPORT double GetWRes = 0;
TEST_EXPORT double GetStatusWindow = 0;
}
#else
#include "drivers/pondlink.h"

extern "C" {
PONDLINK_API void InitPondlink(void) {}
PONDLINK_API void DonePondlink(void) {}
#ifndef TEST_DRIVER_WITHOUT_GETWRES
PONDLINK_API void PONDLINK_CALL GetWRes(double* weight) { *weight = 0; }
#endif
PONDLINK_API double GetStatusWindow(void) { return 0; }
}
#endif

#if defined(TEST_DRIVER_HUGE)
extern "C" TEST_EXPORT char PondsetTestHuge[1536ull << 20];
char PondsetTestHuge[1536ull << 20];
#endif

#if defined(TEST_DRIVER_AT_LOAD)
namespace {

void NoteLingering(pid_t pid, pid_t another = 0)
{
    if (const char* path = std::getenv("PONDSET_TEST_PID_FILE")) {
        if (FILE* file = std::fopen(path, "w")) {
            std::fprintf(file, "%d\n", int(pid));
            if (another > 0)
                std::fprintf(file, "%d\n", int(another));
            std::fclose(file);
        }
    }
}

__attribute__((constructor)) void MisbehaveAtLoad()
{
    switch (TEST_DRIVER_AT_LOAD) {
    case 1:
        ::_exit(0);
    case 2:
        NoteLingering(::getpid());
        for (;;)
            ::pause();
    case 3:
        std::exit(0);
    case 4:
        if (const pid_t child = ::fork(); child == 0) {
            for (;;)
                ::pause();
        } else {
            NoteLingering(child);
        }
        break;
    case 5:
        if (const pid_t middle = ::fork(); middle == 0) {
            ::setsid();
            int noted[2];
            if (::pipe(noted) != 0)
                ::_exit(1);
            if (const pid_t detached = ::fork(); detached == 0) {
                // Its own child becomes a child of Pondset only once its parent is gone.
                const pid_t own = ::fork();
                if (own == 0) {
                    for (;;)
                        ::pause();
                }
                NoteLingering(::getpid(), own);
                (void)!::write(noted[1], "n", 1);
                for (;;)
                    ::pause();
            }
            char byte;
            (void)!::read(noted[0], &byte, 1);
            ::_exit(0);
        } else {
            ::waitpid(middle, nullptr, 0);
        }
        break;
    case 6:
        ::raise(SIGKILL);
        break;
    case 7:
        // A session of its own whose only process keeps changing its id: it forks and ends, again and again.
        if (const pid_t middle = ::fork(); middle == 0) {
            ::setsid();
            NoteLingering(::getpid());
            for (;;) {
                if (::fork() != 0)
                    ::_exit(0);
            }
        } else {
            ::waitpid(middle, nullptr, 0);
        }
        break;
    }
}

}  // namespace
#endif
