#include "platform/fixed_line.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "text/utf8_codecvt.h"

namespace {

// What a message told without the console writes: its UTF-8 and the line
// end, in pieces no longer than the buffer. Around the buffer's size, the
// last character may be one of four bytes at the buffer's very end; the
// sanitizer build sees a line end written past it.
TEST(fixed_line, a_message_around_the_buffers_size_arrives_whole_with_its_line_end) {
    for (const std::string line_end : {"\n", "\r\n"}) {
        for (int syllables = 336; syllables <= 344; ++syllables) {
            for (int ascii = 0; ascii <= 3; ++ascii) {
                for (const bool emoji : {false, true}) {
                    std::u32string message(static_cast<std::size_t>(ascii), U'a');
                    message.append(static_cast<std::size_t>(syllables), U'\uD55C');
                    if (emoji) message += U'\U0001F600';
                    std::string wanted;
                    for (const char32_t c : message) {
                        char bytes[4];
                        wanted.append(bytes, static_cast<std::size_t>(encode_utf8(c, bytes)));
                    }
                    wanted += line_end;

                    std::vector<std::string> writes;
                    fixed_line line(
                        [&writes](const char* d, std::size_t n) { writes.emplace_back(d, n); },
                        line_end);
                    for (const char32_t c : message)
                        line.added(static_cast<std::size_t>(encode_utf8(c, line.room())));
                    line.end();

                    std::string got;
                    for (const std::string& w : writes) {
                        EXPECT_LE(w.size(), 1024U);
                        got += w;
                    }
                    EXPECT_EQ(got, wanted)
                        << syllables << " syllables after " << ascii << " letters, emoji " << emoji;
                }
            }
        }
    }
}

}  // namespace
