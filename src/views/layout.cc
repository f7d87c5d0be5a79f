/*
 * Shares a row's width among columns by searching for one common cap, and formats day lists.
 */
#include "views/layout.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

#include "messages/messages.h"

std::vector<int> fitted_widths(const std::vector<int>& natural, const std::vector<int>& floors,
                               int room) {
    const auto widths_at = [&](int cap) {
        std::vector<int> widths(natural.size());
        for (std::size_t i = 0; i < natural.size(); ++i)
            widths[i] = std::max(floors[i], std::min(natural[i], cap));
        return widths;
    };
    // Natural widths 4, 10 and 20 with floors of 2 and room 24 get cap 10, giving 4, 10 and 10;
    // cap 11 would need 25.
    const auto total = [](const std::vector<int>& widths) {
        return std::accumulate(widths.begin(), widths.end(), 0);
    };
    // The largest cap that fits: widths grow with the cap.
    int low = 0;
    int high = natural.empty() ? 0 : *std::max_element(natural.begin(), natural.end());
    if (total(widths_at(high)) <= room) return widths_at(high);
    while (low < high) {
        // Rounded up, so low = mid always advances; rounded down, low 4 and high 5 would repeat
        // forever.
        const int mid = low + (high - low + 1) / 2;
        if (total(widths_at(mid)) <= room) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    // If no cap fits, low is still 0 and the floors decide.
    return widths_at(low);
}

std::wstring days_text(const std::vector<int>& days) {
    std::wstring text;
    for (const int day : days) {
        if (!text.empty()) text += day_separator;
        text += std::to_wstring(day);
    }
    return text + std::wstring(day_suffix);
}
