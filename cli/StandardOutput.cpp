// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/StandardOutput.h"

#include "files/SafeWrite.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>

#include <unistd.h>

namespace fm::cli {

StandardOutputBuffer::StandardOutputBuffer(int fd) : m_fd(fd)
{
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

StandardOutputBuffer::~StandardOutputBuffer() { drain(); }

bool StandardOutputBuffer::drain()
{
    if (m_fd >= 0 && m_error == 0)
        m_error = WriteAll(m_fd, std::string_view(pbase(), std::size_t(pptr() - pbase())), std::nullopt);
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    return m_error == 0;
}

StandardOutputBuffer::int_type StandardOutputBuffer::overflow(int_type c)
{
    if (!drain())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize StandardOutputBuffer::xsputn(const char* s, std::streamsize n)
{
    std::streamsize done = 0;
    while (done < n) {
        if (pptr() == epptr() && !drain())
            return done;
        const std::streamsize room = epptr() - pptr();
        const std::streamsize part = std::min(room, n - done);
        std::memcpy(pptr(), s + done, std::size_t(part));
        pbump(int(part));
        done += part;
    }
    return done;
}

int StandardOutputBuffer::sync() { return drain() ? 0 : -1; }

bool StandardOutputBuffer::close()
{
    drain();
    if (m_fd >= 0) {
        // close() is where some file systems (NFS) report the last delayed write error.
        if (::close(m_fd) != 0 && m_error == 0 && errno != EINTR)
            m_error = errno;
        m_fd = -1;
    }
    return m_error == 0;
}

int StreamWriteError(const std::ostream& out)
{
    if (const auto* buffer = dynamic_cast<const StandardOutputBuffer*>(out.rdbuf()); buffer && buffer->error() != 0)
        return buffer->error();
    return EIO;
}

}  // namespace fm::cli
