// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/RegularFile.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace fm {

RegularFileOpen OpenRegularFile(const char* path)
{
    RegularFileOpen result;
    struct stat info {};
    if (::stat(path, &info) != 0) {
        result.error = errno;
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.mode = info.st_mode;
        return result;
    }
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    if (::fstat(fd, &info) != 0) {
        result.error = errno;
        ::close(fd);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.mode = info.st_mode;
        ::close(fd);
        return result;
    }
    result.fd = fd;
    result.mode = info.st_mode;
    return result;
}

}  // namespace fm
