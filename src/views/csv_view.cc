#include "views/csv_view.h"

#include <algorithm>
#include <utility>

#include "event/tables.h"
#include "messages/messages.h"
#include "text/unicode.h"
#include "text/utf8_codecvt.h"

namespace {

constexpr std::wstring_view formula_starts = L"=+-@";
constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";
// How much is converted and kept before it is written.
constexpr std::size_t units_at_a_time = std::size_t{16} * 1024;
constexpr std::size_t bytes_at_a_time = std::size_t{64} * 1024;

// The field of `text`, as csv_field has it, a piece at a time: a long name
// is never copied.
void write_field(std::wstring_view text, const text_sink& write) {
    // One pass over a long name, not one search of it per character.
    const bool quoted = std::any_of(text.begin(), text.end(), [](wchar_t c) {
        return c == L',' || c == L'"' || c == L'\r' || c == L'\n';
    });
    if (quoted) write(L"\"");
    if (!text.empty() && formula_starts.find(text.front()) != std::wstring_view::npos) write(L"'");
    if (!quoted) {
        write(text);
        return;
    }
    for (std::size_t from = 0;;) {
        const std::size_t quote = text.find(L'"', from);
        if (quote == std::wstring_view::npos) {
            write(text.substr(from));
            break;
        }
        write(text.substr(from, quote + 1 - from));
        write(L"\"");
        from = quote + 1;
    }
    write(L"\"");
}

}  // namespace

std::wstring csv_field(std::wstring_view text) {
    std::wstring field;
    write_field(text, [&field](std::wstring_view piece) { field += piece; });
    return field;
}

void write_csv_text(const period_plan& period, const text_sink& write, const name_sink& printed) {
    write_field(csv_date_header, write);
    write(L",");
    write_field(csv_day_number_header, write);
    for (std::size_t k = 0; k < mission_count; ++k) {
        write(L",");
        write_field(mission_name(k), write);
    }
    write(L",");
    write_field(csv_score_header, write);
    write(L",");
    write_field(csv_total_header, write);
    write(L"\n");
    for (std::size_t i = 0; i < period.days.size(); ++i) {
        const day_plan& day = period.days[i];
        write_field(std::wstring(month_label) + std::to_wstring(first_day + static_cast<int>(i)) +
                        std::wstring(day_suffix),
                    write);
        write(L"," + std::to_wstring(i + 1));
        for (const std::wstring_view slot : day.slots) {
            write(L",");
            write_field(slot, write);
            if (printed) printed(slot);
        }
        write(L"," + std::to_wstring(day.score) + L"," + std::to_wstring(period.totals[i]) + L"\n");
    }
}

std::wstring csv_text(const period_plan& period) {
    std::wstring text;
    write_csv_text(period, [&text](std::wstring_view piece) { text += piece; });
    return text;
}

csv_file_writer::csv_file_writer(byte_sink write)
    : write_(std::move(write)), buffer_(utf8_byte_order_mark) {}

void csv_file_writer::operator()(std::wstring_view piece) {
    while (!piece.empty()) {
        if (pending_ != 0) {
            // The pair whole, or its first half alone, as the whole text
            // would have been converted.
            const bool pair = is_low_surrogate(unit_value(piece.front()));
            const wchar_t units[2] = {pending_, piece.front()};
            pending_ = 0;
            add({units, pair ? 2u : 1u});
            if (pair) piece.remove_prefix(1);
            continue;
        }
        std::size_t count = std::min(piece.size(), units_at_a_time);
        if (wide_is_utf16 && is_high_surrogate(unit_value(piece[count - 1]))) {
            // Never a pair cut in two: it goes whole with the next units,
            // or, ending the piece, waits for the next piece.
            --count;
            if (count + 1 == piece.size()) {
                pending_ = piece.back();
                piece.remove_suffix(1);
            }
        }
        add(piece.substr(0, count));
        piece.remove_prefix(count);
    }
}

void csv_file_writer::add(std::wstring_view whole_characters) {
    // As utf8_from_wide converts (what is not a character is U+FFFD), with
    // CR-LF, straight into the buffer by the converter's quick path: a long
    // name is written at the speed the report writes it.
    std::size_t at = buffer_.size();
    buffer_.resize(at + whole_characters.size() * 4);
    const wchar_t* from = whole_characters.data();
    const wchar_t* const end = from + whole_characters.size();
    while (from < end) {
        const wchar_t* const line_end = std::find(from, end, L'\n');
        while (from < line_end) {
            char* to = &buffer_[at];
            encode_utf8_run(from, line_end, to, buffer_.data() + buffer_.size());
            at = static_cast<std::size_t>(to - buffer_.data());
            if (from == line_end) break;
            const std::wstring_view rest(from, static_cast<std::size_t>(line_end - from));
            char32_t c = unit_value(*from);
            if (wide_length_at(rest, 0) == 2) {
                c = join_surrogates(c, unit_value(from[1]));
                ++from;
            } else if (!is_scalar_value(c)) {
                c = replacement_character;
            }
            ++from;
            at += static_cast<std::size_t>(encode_utf8(c, &buffer_[at]));
        }
        if (from < end) {  // the line break
            buffer_[at++] = '\r';
            buffer_[at++] = '\n';
            ++from;
        }
    }
    buffer_.resize(at);
    if (buffer_.size() >= bytes_at_a_time) flush();
}

void csv_file_writer::flush() {
    if (written_ && !buffer_.empty()) written_ = write_(buffer_);
    buffer_.clear();
}

bool csv_file_writer::finish() {
    if (pending_ != 0) {
        const wchar_t unit = pending_;
        pending_ = 0;
        add({&unit, 1});
    }
    flush();
    return written_;
}

std::string csv_file_bytes(std::wstring_view text) {
    std::string bytes;
    csv_file_writer file([&bytes](std::string_view some) {
        bytes += some;
        return true;
    });
    file(text);
    file.finish();
    return bytes;
}
