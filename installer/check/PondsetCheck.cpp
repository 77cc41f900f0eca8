// SPDX-License-Identifier: GPL-3.0-or-later
// pondset-check: loads one driver build the way Fallmass's loader will and says whether its four functions
// are there. Pondset runs it as a separate process (own process group, time and memory limits) so that a
// build whose constructors hang, end the process or eat memory can only harm this small program.
//
//   pondset-check <library>      the report goes to file descriptor 3, one line each:
//     loaded                     dlopen returned
//     error <loader's text>      dlopen failed
//     nomem                      ... for lack of memory
//     function <name>            the name resolves to a function
//     data <name>                the name resolves to something else (a variable)
//     missing <name>             the name does not resolve
//     ok                         the check ran to its end; the last line
// Exit status 0 after "ok"; anything else (no "ok", another status, a signal) means the build cannot be used.
// Plain POSIX and the loader, nothing of Qt: the less this program loads, the less a build can clash with.
// The words of the report are those of installer/check/CheckReport.h.
#include "installer/check/CheckReport.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

namespace {

namespace check = pondset::check;

void Report(std::string line)
{
    line += '\n';
    const char* data = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        const ssize_t n = ::write(check::ReportFd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ::_exit(3);  // Pondset is gone or closed the pipe; nobody reads the rest
        data += n;
        left -= std::size_t(n);
    }
}

// The loader's text on one line: it is one line of the report.
std::string OneLine(const char* text)
{
    std::string line = text ? text : "";
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    return line;
}

// The loader reports a failed mapping (too little address space or memory for the segments) with the system's
// own text for ENOMEM, or as a segment it could not map, without saying why. A file system mounted noexec
// refuses the mapping too: that is not a lack of memory.
bool OutOfMemory(const char* path, const std::string& text, int error)
{
    if (error == ENOMEM || text.find(std::strerror(ENOMEM)) != std::string::npos ||
        text.find("cannot map zero-fill pages") != std::string::npos)
        return true;
    struct statvfs mount {};
    return text.find("failed to map segment") != std::string::npos &&
           !(::statvfs(path, &mount) == 0 && (mount.f_flag & ST_NOEXEC));
}

// What a resolved name is, by the symbol the loader found for its address. A name exported as a variable has
// an address too; calling it would crash Fallmass on the first poll.
const char* KindOf(void* address)
{
    Dl_info info{};
    void* entry = nullptr;
    if (::dladdr1(address, &info, &entry, RTLD_DL_SYMENT) == 0 || !entry)
        return check::Data;
    const auto* symbol = static_cast<const ElfW(Sym)*>(entry);
    const unsigned type = ELF64_ST_TYPE(symbol->st_info);
    return type == STT_FUNC || type == STT_GNU_IFUNC ? check::Function : check::Data;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || ::fcntl(check::ReportFd, F_GETFD) < 0)
        return 2;
    try {
        errno = 0;
        void* library = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const int error = errno;
            const std::string text = OneLine(::dlerror());
            Report(OutOfMemory(argv[1], text, error) ? std::string(check::NoMemory)
                                                     : std::string(check::LoadError) + ' ' + text);
            Report(check::Finished);
            ::_exit(0);
        }
        Report(check::Loaded);
        for (const char* name : check::DriverFunctions) {
            ::dlerror();
            void* address = ::dlsym(library, name);
            Report(std::string(address ? KindOf(address) : check::Missing) + ' ' + name);
        }
        Report(check::Finished);
    } catch (const std::bad_alloc&) {
        Report(check::NoMemory);
        ::_exit(4);
    }
    // No dlclose and no exit(): the build's destructors and atexit handlers are not part of the check.
    ::_exit(0);
}
