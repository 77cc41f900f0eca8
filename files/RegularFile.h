// SPDX-License-Identifier: GPL-3.0-or-later
// Opening an input that must be a regular file. Reading a FIFO or a terminal would wait for a writer or for
// input for ever, and a device may never end: the path is looked at before it is opened, and the open
// descriptor again, since the name may have been replaced in between. O_NONBLOCK keeps the open itself from
// waiting on a FIFO put there in that moment; for a regular file it changes nothing.
#pragma once

#include <sys/stat.h>

namespace fm {

// fd >= 0: the regular file, open for reading (close-on-exec); the caller closes it. Otherwise error is the
// errno of the failing step, or 0 when the path names something else than a regular file. mode is the type
// and permission bits of what the path names, as far as they were seen.
struct RegularFileOpen {
    int fd = -1;
    int error = 0;
    mode_t mode = 0;
};

RegularFileOpen OpenRegularFile(const char* path);

}  // namespace fm
