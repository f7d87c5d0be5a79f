// Whole reads and writes on POSIX file descriptors, for the -posix files.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

// Writes all `size` bytes, going on after a signal; false when that failed.
inline bool write_fd(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t wrote = ::write(fd, data, size);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        data += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return true;
}

// One read, going on after a signal: the count, 0 at the end, or -1.
inline std::ptrdiff_t read_fd(int fd, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0 || errno != EINTR) return got;
    }
}

enum class input_wait { ready, quiet, signal };

// Waits until `fd` has something to read, or `milliseconds` pass (-1: for
// ever); a signal also ends the wait, to be seen to first.
inline input_wait wait_for_input(int fd, int milliseconds) {
    pollfd in{fd, POLLIN, 0};
    const int got = ::poll(&in, 1, milliseconds);
    if (got > 0) return input_wait::ready;
    return got == 0 ? input_wait::quiet : input_wait::signal;
}
