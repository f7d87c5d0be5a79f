#include "views/layout.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

#include "messages/messages.h"
#include "text/clusters.h"
#include "text/encoding_output_buf.h"
#include "text/unicode.h"

int shown_width(std::wstring_view text) { return display_width(with_visible_controls(text)); }

std::wstring padded(std::wstring_view text, int width) {
    std::wstring result(text);
    const int shown = shown_width(text);
    if (shown < width) result.append(static_cast<std::size_t>(width - shown), L' ');
    return result;
}

std::wstring shortened(std::wstring_view text, int width) {
    if (shown_width(text) <= width) return std::wstring(text);
    const std::u32string code_points = u32_from_wide(text);
    const std::u32string_view all(code_points);
    const int room = width - display_width(ellipsis);
    std::size_t kept = 0;
    int used = 0;
    while (kept < all.size()) {
        const std::size_t next = cluster_end(all, kept);
        const int columns = shown_width(wide_from_u32(all.substr(kept, next - kept)));
        if (used + columns > room) break;
        used += columns;
        kept = next;
    }
    return wide_from_u32(all.substr(0, kept)) + std::wstring(ellipsis);
}

std::vector<int> fitted_widths(const std::vector<int>& natural, const std::vector<int>& floors,
                               int room) {
    const auto widths_at = [&](int cap) {
        std::vector<int> widths(natural.size());
        for (std::size_t i = 0; i < natural.size(); ++i)
            widths[i] = std::max(floors[i], std::min(natural[i], cap));
        return widths;
    };
    const auto total = [](const std::vector<int>& widths) {
        return std::accumulate(widths.begin(), widths.end(), 0);
    };
    // The largest cap that fits: widths grow with the cap.
    int low = 0;
    int high = natural.empty() ? 0 : *std::max_element(natural.begin(), natural.end());
    if (total(widths_at(high)) <= room) return widths_at(high);
    while (low < high) {
        const int mid = low + (high - low + 1) / 2;
        if (total(widths_at(mid)) <= room) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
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
