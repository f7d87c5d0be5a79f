// --csv: the plan as a spreadsheet file.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/day_report.h"
#include "core/plan_period.h"

// Takes text a piece at a time, so that a view is written as it goes and
// never held whole.
using text_sink = std::function<void(std::wstring_view)>;

// A field as a spreadsheet reads it back unchanged and never as a formula:
// a leading '=', '+', '-' or '@' gets a "'" before it, and a field holding
// ',', '"' or a line break is quoted with its '"' doubled.
std::wstring csv_field(std::wstring_view text);

// The header row and one row per day, each line ending in '\n', written to
// `write` a piece at a time; tells `printed` each name.
void write_csv_text(const period_plan& period, const text_sink& write,
                    const name_sink& printed = {});

// The same text whole.
std::wstring csv_text(const period_plan& period);

// Text given a piece at a time as the file's bytes: UTF-8 with a byte-order
// mark (so spreadsheets on Korean Windows take it for UTF-8) and CR-LF line
// ends, the same on every platform. The bytes go to `write` a buffer at a
// time; after a write that fails, no more are written.
class csv_file_writer {
public:
    using byte_sink = std::function<bool(std::string_view)>;
    explicit csv_file_writer(byte_sink write);

    void operator()(std::wstring_view piece);
    // Writes what is left; whether every write succeeded.
    bool finish();

private:
    void add(std::wstring_view whole_characters);
    void flush();

    byte_sink write_;
    std::string buffer_;
    wchar_t pending_ = 0;  // a pair's first half, when a piece ends in it
    bool written_ = true;
};

// `text` as the file's bytes, whole.
std::string csv_file_bytes(std::wstring_view text);
