#include "views/csv_view.h"

#include <cstddef>

#include "core/tables.h"
#include "messages/messages.h"
#include "text/unicode.h"

namespace {

constexpr std::wstring_view formula_starts = L"=+-@";
constexpr std::wstring_view needs_quotes = L",\"\r\n";
constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

}  // namespace

std::wstring csv_field(std::wstring_view text) {
    std::wstring field;
    if (!text.empty() && formula_starts.find(text.front()) != std::wstring_view::npos)
        field += L'\'';
    field += text;
    if (field.find_first_of(needs_quotes) == std::wstring::npos) return field;
    std::wstring quoted = L"\"";
    for (const wchar_t c : field) {
        if (c == L'"') quoted += L'"';
        quoted += c;
    }
    return quoted + L'"';
}

std::wstring csv_text(const period_plan& period) {
    std::wstring text = csv_field(csv_date_header) + L',' + csv_field(csv_day_number_header);
    for (std::size_t k = 0; k < mission_count; ++k) text += L',' + csv_field(mission_name(k));
    text += L',' + csv_field(csv_score_header) + L',' + csv_field(csv_total_header) + L'\n';
    for (std::size_t i = 0; i < period.days.size(); ++i) {
        const day_plan& day = period.days[i];
        text +=
            csv_field(std::wstring(month_label) + std::to_wstring(first_day + static_cast<int>(i)) +
                      std::wstring(day_suffix));
        text += L',' + std::to_wstring(i + 1);
        for (const std::wstring_view slot : day.slots) text += L',' + csv_field(slot);
        text +=
            L',' + std::to_wstring(day.score) + L',' + std::to_wstring(period.totals[i]) + L'\n';
    }
    return text;
}

std::string csv_file_bytes(std::wstring_view text) {
    std::string bytes(utf8_byte_order_mark);
    for (const char c : utf8_from_wide(text)) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    return bytes;
}
