// SPDX-License-Identifier: GPL-3.0-or-later
// fallmass-analyze's standard output as a stream buffer over the file descriptor that remembers why the
// first write failed (a full disk, /dev/full, a reader that went away), so the program can say so and exit
// with the file-error status instead of losing the results silently.
#pragma once

#include <array>
#include <streambuf>

namespace fm::cli {

class StandardOutputBuffer : public std::streambuf {
public:
    explicit StandardOutputBuffer(int fd);
    ~StandardOutputBuffer() override;
    StandardOutputBuffer(const StandardOutputBuffer&) = delete;
    StandardOutputBuffer& operator=(const StandardOutputBuffer&) = delete;

    // The errno of the first failed write or close, 0 while none failed. After a failure further output
    // is dropped.
    int error() const { return m_error; }
    // Writes what is buffered and closes the descriptor; false when that (or anything before) failed.
    bool close();

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    bool drain();

    int m_fd;
    int m_error = 0;
    std::array<char, 64 * 1024> m_buffer{};
};

// The errno behind a stream whose writes failed: the buffer's own record for StandardOutputBuffer, EIO for
// any other stream.
int StreamWriteError(const std::ostream& out);

}  // namespace fm::cli
