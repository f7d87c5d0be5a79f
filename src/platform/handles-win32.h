// Windows handles as the -win32 files use them.
#pragma once

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <cstddef>

inline bool is_console(HANDLE h) {
    DWORD mode = 0;
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode) != 0;
}

// Writes all of `size` units through `write` (WriteFile or WriteConsoleW),
// which may take fewer than it was given and takes at most a chunk.
template <typename Unit, typename Write>
bool write_in_chunks(const Unit* data, std::size_t size, Write write) {
    constexpr std::size_t max_io_chunk = 16 * 1024;
    while (size > 0) {
        DWORD wrote = 0;
        const auto chunk = static_cast<DWORD>(std::min(size, max_io_chunk));
        if (!write(data, chunk, &wrote) || wrote == 0) return false;
        data += wrote;
        size -= wrote;
    }
    return true;
}
