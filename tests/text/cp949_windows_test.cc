// The code page 949 table agrees with Windows' own conversion, pair by pair.
#define WIN32_LEAN_AND_MEAN
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "text/cp949_codecvt.h"

namespace {

// Runs lead bytes 0x81 to 0xFE with trail bytes 0x41 to 0xFE through both decoders, so pairs that
// neither of them accepts are compared too.
TEST(cp949_codecvt, agrees_with_windows_code_page_949) {
    const cp949_codecvt table;
    int differences = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x41; trail <= 0xFE; ++trail) {
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            wchar_t windows[2] = {};
            // With MB_ERR_INVALID_CHARS the call returns 0 for an invalid pair instead of giving a
            // replacement character.
            const int n = MultiByteToWideChar(949, MB_ERR_INVALID_CHARS, pair, 2, windows, 2);
            std::mbstate_t state{};
            const char* from_next = nullptr;
            wchar_t ours[2] = {};
            wchar_t* to_next = nullptr;
            const auto r = table.in(state, pair, pair + 2, from_next, ours, ours + 2, to_next);
            const bool ours_ok = r == std::codecvt_base::ok && to_next - ours == 1;
            const bool windows_ok = n == 1;
            // Both refusing a pair is agreement; the units are compared only when both took it.
            if (ours_ok != windows_ok || (ours_ok && ours[0] != windows[0])) {
                // Only the first ten are printed, but the count goes on for the check at the end.
                if (++differences <= 10)
                    ADD_FAILURE() << std::hex << lead << ' ' << trail << ": ours "
                                  << (ours_ok ? static_cast<unsigned>(ours[0]) : 0u) << ", Windows "
                                  << (windows_ok ? static_cast<unsigned>(windows[0]) : 0u);
            }
        }
    }
    EXPECT_EQ(differences, 0);
}

}  // namespace
