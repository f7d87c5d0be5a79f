// The planner for the web page: the program's roster reading, plan, views
// and messages, called from the page's script. Everything the page shows
// is made here, by the same code the program runs; the script only puts it
// on the page.
//
// What callers give is checked by module_api.js before it gets here, so no
// JavaScript exception ever crosses these frames (it would skip their
// destructors): the JavaScript this file calls (EM_JS below) only reads the
// checked copies and catches whatever it meets. Every C++ exception stops
// in the function the module exports, as its Korean message.
#include <emscripten/bind.h>
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>
#include <emscripten/val.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <new>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/day_report.h"
#include "core/plan_period.h"
#include "core/ran_out.h"
#include "core/read_roster.h"
#include "core/roster.h"
#include "core/token_reader.h"
#include "event/calendar_date.h"
#include "event/tables.h"
#include "messages/messages.h"
#include "messages/outcome.h"
#include "text/decoding_input_buf.h"
#include "text/korean_numpunct.h"
#include "text/name_ctype.h"
#include "text/unicode.h"
#include "text/utf8_codecvt.h"
#include "views/advice_view.h"
#include "views/character_view.h"
#include "views/csv_view.h"
#include "views/day_view.h"
#include "views/layout.h"
#include "views/table_view.h"

using emscripten::EM_VAL;

// The length of a string or of a Uint8Array that module_api.js checked.
EM_JS(double, js_length_of, (EM_VAL handle), {
    try {
        return Emval.toValue(handle).length;
    } catch (e) {
        return -1;
    }
});

// Copies `count` UTF-16 units of a checked string, as they are (a lone
// surrogate too), to `to`.
EM_JS(void, js_copy_units, (EM_VAL handle, char16_t* to, double count), {
    try {
        var text = Emval.toValue(handle);
        var at = to >> 1;
        for (var i = 0; i < count; i++) HEAPU16[at + i] = text.charCodeAt(i);
    } catch (e) {
        // A checked string cannot fail; the units stay zero if it did.
    }
});

// Copies up to `room` bytes of a checked Uint8Array from `from` to `to`:
// the count, or -1 when its buffer can no longer be read.
EM_JS(double, js_copy_bytes, (EM_VAL handle, double from, unsigned char* to, double room), {
    try {
        var bytes = Emval.toValue(handle);
        var n = Math.min(room, bytes.length - from);
        if (!(n > 0)) return 0;
        HEAPU8.set(new Uint8Array(bytes.buffer, bytes.byteOffset + from, n), to);
        return n;
    } catch (e) {
        return -1;
    }
});

// A JavaScript string of `size` UTF-8 bytes at `bytes`, or null (0) where
// JavaScript cannot hold it.
EM_JS(EM_VAL, js_utf8_text, (const char* bytes, double size), {
    try {
        return Emval.toHandle(UTF8Decoder.decode(HEAPU8.subarray(bytes, bytes + size)));
    } catch (e) {
        return 0;
    }
});

// A copy of `count` items at `items` as a Uint8Array (kind 0), a
// Uint32Array (1) or an Int32Array (2), or null (0) where JavaScript cannot
// hold it.
EM_JS(EM_VAL, js_copy_of, (int kind, const void* items, double count), {
    try {
        var type = [ Uint8Array, Uint32Array, Int32Array ][kind];
        return Emval.toHandle(new type(HEAPU8.buffer, items, count).slice());
    } catch (e) {
        return 0;
    }
});

// {error: text}, made in JavaScript from the wide characters where they
// are: a failure's answer needs no memory of the module's, which may be
// what ran out.
EM_JS(EM_VAL, js_error_answer, (const wchar_t* text, double length), {
    var message = "";
    for (var i = 0; i < length; i++) message += String.fromCodePoint(HEAPU32[(text >> 2) + i]);
    return Emval.toHandle({error : message});
});

namespace {

using emscripten::val;

// A stream that writes into a string, with the console's conventions.
class text_stream : public std::wostringstream {
public:
    text_stream() { imbue(korean_conventions()); }
};

// Appends `text` to `out` in UTF-8, in two passes that call nothing that
// may throw: with this build's exceptions such a call costs a trip through
// JavaScript, a character each for a long name. Wide text is UTF-32 here;
// what is not a scalar value (none of ours) is written as the substitute,
// as everywhere.
static_assert(!wide_is_utf16);
void append_utf8(std::string& out, std::wstring_view text) {
    const auto scalar = [](wchar_t c) {
        const char32_t u = unit_value(c);
        return is_scalar_value(u) ? u : replacement_character;
    };
    std::size_t size = 0;
    for (const wchar_t c : text) {
        const char32_t u = scalar(c);
        size += u < 0x80 ? 1 : u < 0x800 ? 2 : u < 0x10000 ? 3 : 4;
    }
    std::size_t at = out.size();
    out.resize(at + size);
    for (const wchar_t c : text) at += static_cast<std::size_t>(encode_utf8(scalar(c), &out[at]));
}

// A stream's text as UTF-8, made as it is written: the copy text of a long
// name is long, and is held once, not as wide characters too.
class utf8_buf : public std::wstreambuf {
public:
    explicit utf8_buf(std::string& out) : out_(out) {
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }

protected:
    int_type overflow(int_type c) override {
        sync();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override {
        append_utf8(out_, std::wstring_view(pbase(), static_cast<std::size_t>(pptr() - pbase())));
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return 0;
    }

private:
    std::string& out_;
    std::array<wchar_t, 4096> buffer_{};
};

// UTF-8 bytes as a JavaScript string, decoded where they are (embind's own
// conversion copies them first, and writes through a null pointer when that
// copy finds no memory); what JavaScript cannot hold is memory run out.
val js_utf8(std::string_view bytes) {
    const EM_VAL text = js_utf8_text(bytes.data(), static_cast<double>(bytes.size()));
    if (text == nullptr) throw std::bad_alloc();
    return val::take_ownership(text);
}

// Text for JavaScript, through UTF-8 (which the module decodes natively).
val js_text(std::wstring_view text) {
    std::string bytes;
    append_utf8(bytes, text);
    return js_utf8(bytes);
}

// A stream takes what its buffer throws for a failed state: memory that ran
// out while writing is told, not a text cut short.
void check_written(const std::wostream& out) {
    if (!out) throw std::bad_alloc();
}

template <typename Write>
val js_written(Write write) {
    text_stream out;
    write(out);
    check_written(out);
    return js_text(out.str());
}

// Each entry's name made a JavaScript string once, however many places show
// it: a long name costs its length once, not once a slot.
class js_names {
public:
    val of(std::wstring_view name) {
        // A few hundred slots at most, of fewer entries: a list is enough.
        for (const auto& [entry, text] : made_)
            if (entry == name.data()) return text;
        made_.emplace_back(name.data(), js_text(name));
        return made_.back().second;
    }

private:
    std::vector<std::pair<const wchar_t*, val>> made_;
};

// A JavaScript typed array of `kind` (a js_copy_of's kind) holding a copy of
// `items`: a view of the module's memory would move when it grows.
template <typename T>
val js_array_copy(int kind, const T* items, std::size_t count) {
    const EM_VAL copy = js_copy_of(kind, items, static_cast<double>(count));
    if (copy == nullptr) throw std::bad_alloc();
    return val::take_ownership(copy);
}

val js_bytes(std::string_view bytes) { return js_array_copy(0, bytes.data(), bytes.size()); }

val failed_with(std::wstring_view message) {
    return val::take_ownership(
        js_error_answer(message.data(), static_cast<double>(message.size())));
}

const platform_facts& page_platform(bool windows) {
    static const platform_facts on_windows{platform_facts::family::page, true};
    static const platform_facts elsewhere{platform_facts::family::page, false};
    return windows ? on_windows : elsewhere;
}

// The roster file of `names`: a line per group, its names and the 0 that
// closes it, as the program reads it back.
std::wstring roster_file_text(const roster& names) {
    std::wstring text;
    for (const name_list& group : names) {
        for (const std::wstring_view name : group) {
            text += name;
            text += L' ';
        }
        text += group_closer;
        text += L'\n';
    }
    return text;
}

// Reads a wide string where it is, not a copy: a field may hold most of
// what the module's memory can.
class in_place_buf : public std::wstreambuf {
public:
    explicit in_place_buf(std::wstring& text) {
        setg(text.data(), text.data(), text.data() + text.size());
    }
};

// A roster read, with what reading it told.
struct read_input {
    roster names;
    std::int32_t name_count = 0;
    std::wstring prompts;
    std::wstring error;
    std::vector<std::wstring> notes;
    bool refused = false;  // a field is not text: nothing was read
    // The fields' names, weighed as they are made into the roster's text (a
    // field with no blank, one name, while it is made into a string): what
    // memory that runs out ran out for. None for a file, whose names are
    // weighed as read.
    std::optional<name_weights> field_names;
};

// Reads a roster from `read` by `rules`, as the program reads a roster file.
void read_from(read_input& input, const decoding_input_buf::byte_reader& read,
               const decoding_rules& rules, const platform_facts& platform) {
    decoding_input_buf buffer(read, rules);
    std::wistream in(&buffer);
    in.imbue(korean_conventions());
    text_stream prompts;
    input.name_count = read_roster(input.names, in, prompts);
    check_written(prompts);
    input.prompts = prompts.str();

    const input_status status = buffer.status();
    if (status.out_of_memory) throw std::bad_alloc();
    if (status.reason != input_status::stop::none) {
        input.error = message(input_error{status, false}, platform);
    } else if (unused_input_ahead(in, true)) {
        input.notes.push_back(unused_input_note());
    }
    if (status.text_after_ctrl_z) input.notes.push_back(ctrl_z_note());
    if (status.first_reading_kept) input.notes.push_back(first_reading_kept_note(platform));
    // The page reads a file the player chose; its name stays in the browser.
    if (status.read_as_cp949) input.notes.push_back(read_as_cp949_note(platform, roster_origin{}));
}

// The six fields as typed, a checked array of six strings, a field per
// group, made into the roster file the program would read. A 0 in a field
// closes nothing (the field does) and is no name either, so it is left
// out: a player used to the console may type it. A lone surrogate is no
// text: nothing is read, and the message names its group.
void read_fields(read_input& input, const val& fields, const platform_facts& platform) {
    std::string text;
    name_weights& weighed = input.field_names.emplace();
    for (std::size_t g = 0; g < job_group_count; ++g) {
        // The fields' names before this one's, and this one's as they are taken.
        name_weights taken = weighed;
        std::wstring wide;
        {
            const val field = fields[g];
            std::u16string units(static_cast<std::size_t>(js_length_of(field.as_handle())), u'\0');
            js_copy_units(field.as_handle(), units.data(), static_cast<double>(units.size()));
            // A field with no blank is one name until it is taken (every
            // blank is in the Basic Multilingual Plane: a unit each).
            if (std::none_of(units.begin(), units.end(), [](char16_t unit) {
                    return is_name_separator(static_cast<wchar_t>(unit));
                }))
                weighed.add(units.size());
            const std::size_t lone = wide_from_utf16(units, wide);
            if (lone != std::u16string::npos) {
                input.error = lone_surrogate_message(g, units[lone]);
                input.refused = true;
                return;
            }
        }
        in_place_buf in_place(wide);
        std::wistream field(&in_place);
        field.imbue(korean_conventions());
        token_reader tokens(field, [] {});
        std::wstring_view token;
        while (tokens.next(token)) {
            // Taken as it will be when read back (its marks then dropped again).
            const std::wstring_view name = without_joined_files_marks(token);
            if (name.empty() || name == group_closer) continue;
            taken.add(token.size());
            weighed = taken;
            append_utf8(text, token);
            text += ' ';
        }
        weighed = taken;
        text += "0\n";
    }
    std::size_t done = 0;
    read_from(
        input,
        [&text, &done](char* to, std::size_t room) {
            const std::size_t n = std::min(room, text.size() - done);
            std::copy_n(text.data() + done, n, to);
            done += n;
            return static_cast<std::ptrdiff_t>(n);
        },
        // The fields' text is UTF-8, made here: nothing to guess.
        decoding_rules{text_encoding::utf8}, platform);
}

// A roster file opened on the page, a checked Uint8Array: read as the
// Windows program reads one. It is read a buffer at a time, as the program
// reads a file, so only the names take the module's memory, never the
// whole file.
void read_file(read_input& input, const val& bytes, const platform_facts& platform) {
    const double size = js_length_of(bytes.as_handle());
    double done = 0;
    read_from(
        input,
        [&bytes, size, &done](char* to, std::size_t room) -> std::ptrdiff_t {
            const double n =
                js_copy_bytes(bytes.as_handle(), done, reinterpret_cast<unsigned char*>(to),
                              std::min(static_cast<double>(room), size - done));
            if (n < 0) return -1;
            done += n;
            return static_cast<std::ptrdiff_t>(n);
        },
        windows_redirected_rules, platform);
}

// What the views show, as data: the table, each day, each entry, the advice.
void add_views(val& result, const roster& names, std::int32_t name_count) {
    const period_plan period = plan_period(names, name_count);
    js_names shown;

    val missions_shown = val::array();
    for (std::size_t k = 0; k < mission_count; ++k)
        missions_shown.call<void>("push", js_text(mission_name(k)));
    result.set("missions", missions_shown);
    result.set("score_label", js_text(score_row_label));
    result.set("total_label", js_text(total_label));

    val days = val::array();
    for (int day = first_day; day <= last_day; ++day) {
        const auto i = static_cast<std::size_t>(day - first_day);
        val entry = val::object();
        entry.set("day", day);
        entry.set("heading",
                  js_written([day](std::wostream& out) { print_day_heading(out, day); }));
        val slots = val::array();
        for (const std::wstring_view slot : period.days[i].slots)
            slots.call<void>("push", shown.of(slot));
        entry.set("slots", slots);
        val points = val::array();
        for (const std::int32_t slot_points : period.days[i].points)
            points.call<void>("push", slot_points);
        entry.set("points", points);
        entry.set("score", period.days[i].score);
        entry.set("total", period.totals[i]);
        entry.set("text",
                  js_written([&](std::wostream& out) { print_day_view(out, period, day); }));
        days.call<void>("push", entry);
    }
    result.set("days", days);

    val table = val::object();
    val headings = val::array();
    val scores = val::array();
    for (int c = 0; c < distinct_plans; ++c) {
        headings.call<void>("push", js_text(days_text(column_days(c))));
        scores.call<void>("push", column_plan(period, c).score);
    }
    val cells = val::array();
    for (std::size_t k = 0; k < mission_count; ++k) {
        val row = val::array();
        for (int c = 0; c < distinct_plans; ++c)
            row.call<void>("push", shown.of(column_plan(period, c).slots[k]));
        cells.call<void>("push", row);
    }
    table.set("headings", headings);
    table.set("cells", cells);
    table.set("scores", scores);
    table.set("total", period.total());
    result.set("table", table);

    // Packed, a row per entry in roster order: module_api.js makes the rows
    // with the names of `fields` (one JavaScript call here, not three a row).
    // A text is sent once for the entries in a row of a group that have the
    // same (most take none, in a long roster): a row holds its text's index.
    std::vector<std::uint8_t> groups;
    std::vector<std::uint32_t> text_of;
    std::vector<std::wstring> texts;
    std::array<std::size_t, job_group_count> last_of{};
    last_of.fill(std::wstring::npos);
    const std::int64_t without = for_each_character_line(
        names, period, [&](std::size_t group, std::wstring_view, const std::wstring& rest) {
            std::size_t& last = last_of[group];
            if (last == std::wstring::npos || texts[last] != rest) {
                last = texts.size();
                texts.push_back(rest);
            }
            groups.push_back(static_cast<std::uint8_t>(group));
            text_of.push_back(static_cast<std::uint32_t>(last));
        });
    std::wstring joined;
    for (const std::wstring& text : texts) {
        if (&text != texts.data()) joined += L'\n';
        joined += text;
    }
    val by_character = val::object();
    by_character.set("groups", js_array_copy(0, groups.data(), groups.size()));
    by_character.set("text_of", js_array_copy(1, text_of.data(), text_of.size()));
    by_character.set("texts", js_text(joined));
    by_character.set("summary", js_written([without](std::wostream& out) {
                         print_without_missions_count(out, without);
                     }));
    result.set("by_character", by_character);

    const std::int32_t total = period.total();
    val advice = val::object();
    advice.set("total_text",
               js_written([total](std::wostream& out) { print_current_total(out, total); }));
    val gains = val::array();
    for (const extra_character& extra : extra_character_gains(names, name_count, total)) {
        val gain = val::object();
        gain.set("group", extra.group);
        gain.set("total", extra.total);
        gain.set("gain", extra.gain);
        gain.set("text",
                 js_written([&extra](std::wostream& out) { print_extra_character(out, extra); }));
        gains.call<void>("push", gain);
    }
    advice.set("gains", gains);
    // Which rows of the roster take no mission: module_api.js makes the entries.
    const entry_slots slots(names, period);
    std::vector<std::int32_t> unused;
    std::int32_t row = 0;
    for (std::size_t g = 0; g < job_group_count; ++g)
        for (std::size_t i = 0; i < names[g].size(); ++i, ++row)
            if (!slots.takes_any(g, i)) unused.push_back(row);
    advice.set("unused_rows", js_array_copy(2, unused.data(), unused.size()));
    val suffixes = val::array();
    for (std::size_t g = 0; g < job_group_count; ++g)
        suffixes.call<void>("push", js_text(group_suffix(g)));
    advice.set("unused_suffixes", suffixes);
    // The last line's words without its entries (the whole line when there
    // are none), and what goes between entries: a long list is not made
    // into one more text of every name.
    advice.set("unused_text", unused.empty() ? js_written([&](std::wostream& out) {
                   print_unused_entries(out, names, period);
               })
                                             : js_text(unused_entries_label));
    advice.set("unused_separator", js_text(list_separator));
    result.set("advice", advice);
}

// Runs `work` on the roster `read` reads; every C++ failure becomes its
// Korean message, given to `failed`.
template <typename Read, typename Work, typename Failed>
val with_roster(const platform_facts& platform, Read read, Work work, Failed failed) {
    std::optional<read_input> input;
    try {
        input.emplace();
        read(*input);
        return work(*input);
    } catch (...) {
        // After reading, the views' texts hold each name many times over.
        name_weights weights;
        if (input) weights = input->field_names ? *input->field_names : weights_of(input->names);
        return failed(resource_message(resource_problem(input ? &weights : nullptr), platform));
    }
}

// Plans the checked fields or file `given`.
val plan(const val& given, bool file, bool windows) {
    const platform_facts& platform = page_platform(windows);
    const auto unplanned = [](std::wstring_view message) {
        val result = failed_with(message);
        result.set("planned", false);
        result.set("notes", val::array());
        return result;
    };
    return with_roster(
        platform,
        [&](read_input& input) {
            if (file) {
                read_file(input, given, platform);
            } else {
                read_fields(input, given, platform);
            }
        },
        [&](read_input& input) {
            val result = val::object();
            result.set("planned", false);
            result.set("error", js_text(input.error));
            val notes = val::array();
            for (const std::wstring& note : input.notes) notes.call<void>("push", js_text(note));
            result.set("notes", notes);
            if (input.refused) return result;
            val fields = val::array();
            for (const name_list& group : input.names) {
                std::wstring field;
                for (const std::wstring_view name : group) {
                    if (!field.empty()) field += L'\n';
                    field += name;
                }
                fields.call<void>("push", js_text(field));
            }
            result.set("fields", fields);
            result.set("name_count", input.name_count);
            result.set("roster_text", js_text(roster_file_text(input.names)));
            add_views(result, input.names, input.name_count);
            result.set("planned", true);
            return result;
        },
        unplanned);
}

val plan_fields(const val& fields, bool windows) { return plan(fields, false, windows); }

val plan_file(const val& bytes, bool windows) { return plan(bytes, true, windows); }

// The program's output for the roster of `fields` (what the copy button
// copies), or its --csv bytes, as {value} or {error}: made only when asked
// for.
val made_on_request(const val& fields, bool windows, bool csv) {
    const platform_facts& platform = page_platform(windows);
    return with_roster(
        platform, [&](read_input& input) { read_fields(input, fields, platform); },
        [csv](read_input& input) {
            if (!input.error.empty()) return failed_with(input.error);
            const period_plan period = plan_period(input.names, input.name_count);
            val answer = val::object();
            std::string bytes;
            if (csv) {
                csv_file_writer file([&bytes](std::string_view part) {
                    bytes += part;
                    return true;
                });
                write_csv_text(period, [&file](std::wstring_view piece) { file(piece); });
                file.finish();
                answer.set("value", js_bytes(bytes));
            } else {
                utf8_buf buffer(bytes);
                std::wostream report(&buffer);
                report.imbue(korean_conventions());
                report << input.prompts;
                print_period(report, period);
                report << pause_message << L'\n';
                report.flush();
                check_written(report);
                answer.set("value", js_utf8(bytes));
            }
            return answer;
        },
        failed_with);
}

val report_text(const val& fields, bool windows) { return made_on_request(fields, windows, false); }

val csv_bytes(const val& fields, bool windows) { return made_on_request(fields, windows, true); }

// The days from a date to the period (0 within it), or {error} for what is
// no date: numbers that are not whole, past int, or no day of the calendar.
val days_until_made(double year, double month, double day) {
    const auto whole_int = [](double x) {
        return std::isfinite(x) && std::trunc(x) == x &&
               x >= static_cast<double>(std::numeric_limits<int>::min()) &&
               x <= static_cast<double>(std::numeric_limits<int>::max());
    };
    if (!whole_int(year) || !whole_int(month) || !whole_int(day))
        return failed_with(argument_message(module_argument::date));
    const calendar_date date{static_cast<int>(year), static_cast<int>(month),
                             static_cast<int>(day)};
    if (!is_valid_date(date)) return failed_with(argument_message(module_argument::date));
    val answer = val::object();
    answer.set("value", days_until_period(date));
    return answer;
}

val days_until(double year, double month, double day) {
    try {
        return days_until_made(year, month, day);
    } catch (...) {
        return failed_with(
            resource_message(resource_error::problem::unexpected, page_platform(false)));
    }
}

// The tables the page builds its labels from: the groups, the missions,
// the period and its days.
val tables_made() {
    val groups = val::array();
    for (const std::wstring_view group : job_groups) groups.call<void>("push", js_text(group));
    val missions_shown = val::array();
    for (std::size_t k = 0; k < mission_count; ++k)
        missions_shown.call<void>("push", js_text(mission_name(k)));
    val period = val::object();
    period.set("month", period_month);
    period.set("first_day", first_day);
    period.set("last_day", last_day);
    period.set("label", js_text(period_label()));
    val days = val::array();
    for (int day = first_day; day <= last_day; ++day) {
        val entry = val::object();
        entry.set("day", day);
        entry.set("heading",
                  js_written([day](std::wostream& out) { print_day_heading(out, day); }));
        entry.set("label", js_text(period_day_label(day)));
        days.call<void>("push", entry);
    }
    val answer = val::object();
    answer.set("groups", groups);
    answer.set("missions", missions_shown);
    answer.set("period", period);
    answer.set("days", days);
    return answer;
}

// {value: what `make` gives}, or {error} with the message for what it threw.
template <typename Make>
val guarded(Make make) {
    try {
        val answer = val::object();
        answer.set("value", make());
        return answer;
    } catch (const std::bad_alloc&) {
        return failed_with(
            resource_message(resource_error::problem::out_of_memory, page_platform(false)));
    } catch (...) {
        return failed_with(
            resource_message(resource_error::problem::unexpected, page_platform(false)));
    }
}

val tables() { return guarded(tables_made); }

val days_until_text(double days) {
    return guarded([days] { return js_text(days_until_period_text(static_cast<int>(days))); });
}

val argument_text(int what) {
    return guarded(
        [what] { return js_text(argument_message(static_cast<module_argument>(what))); });
}

val version() {
    return guarded([] { return js_text(version_text(MISSION_PLANNER_VERSION)); });
}

}  // namespace

// Under the names module_api.js takes them by; it exports its own checked
// functions in their place.
EMSCRIPTEN_BINDINGS(mission_planner) {
    emscripten::function("checked_plan_fields", &plan_fields);
    emscripten::function("checked_plan_file", &plan_file);
    emscripten::function("checked_report_text", &report_text);
    emscripten::function("checked_csv_bytes", &csv_bytes);
    emscripten::function("checked_days_until_period", &days_until);
    emscripten::function("checked_days_until_text", &days_until_text);
    emscripten::function("checked_argument_message", &argument_text);
    emscripten::function("checked_tables", &tables);
    emscripten::function("checked_version", &version);
}
