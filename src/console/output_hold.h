// What a stream writes while the terminal draws the prompts of a typed
// roster and the stream's own reader is elsewhere (> file, | tee): kept
// until release(), so that reader shows its copy after the typing, never
// inside it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

class output_hold {
public:
    using byte_writer = std::function<bool(const char* data, std::size_t size)>;
    // `write`, but keeping what it is given until release().
    byte_writer holding(byte_writer write);
    // Writes what was kept, and all later at once; false when that failed.
    bool release();

private:
    byte_writer write_;
    std::string kept_;
    bool held_ = false;
};
