// Arbitrary bytes as what the user typed: roster entry, fourteen days of
// planning, the report and every view, written through string streams and
// through the output's encoder, with the properties that must hold
// whatever was typed.
//
// The first two bytes are settings and the rest is the input, so that an
// input may start with any mark: the first picks the decoding rules (bit 0
// the CP949 rule, bit 1 Ctrl-Z) and the output (bits 2-3 its encoder, bit 4
// a terminal's look, bit 5 CR-LF, bits 6-7 the table's width); the second
// is the size of a pipe's short reads, 1 to 256 bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <locale>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "core/day_report.h"
#include "core/plan_day.h"
#include "core/plan_period.h"
#include "core/read_roster.h"
#include "messages/messages.h"
#include "text/cp949_codecvt.h"
#include "text/decoding_input_buf.h"
#include "text/detect_encoding.h"
#include "text/encoding_output_buf.h"
#include "text/name_ctype.h"
#include "text/text_look.h"
#include "text/unicode.h"
#include "text/utf16_codecvt.h"
#include "text/utf8_codecvt.h"
#include "views/advice_view.h"
#include "views/character_view.h"
#include "views/csv_view.h"
#include "views/day_view.h"
#include "views/table_view.h"

namespace {

void require(bool ok, const char* what) {
    if (!ok) {
        std::cerr << "broken invariant: " << what << '\n';
        std::abort();
    }
}

const std::locale& korean() {
    static const std::locale loc(std::locale("ko_KR.UTF-8"), new name_ctype);
    return loc;
}

// The same roster shape with every name replaced by a unique id: the plan
// depends on positions only, so both must give the same plan, and the ids
// tell names from placeholders and each entry from every other.
roster tagged(const roster& names) {
    roster ids;
    for (std::size_t g = 0; g < job_group_count; ++g)
        for (std::size_t i = 0; i < names[g].size(); ++i)
            ids[g].push_back(L"#" + std::to_wstring(g) + L"." + std::to_wstring(i));
    return ids;
}

std::wstring_view untag(const roster& names, std::wstring_view id) {
    const std::wstring s(id.substr(1));
    const std::size_t dot = s.find(L'.');
    return names[std::stoul(s.substr(0, dot))][std::stoul(s.substr(dot + 1))];
}

void check_day(const roster& names, const roster& ids, std::int32_t count, int day,
               const day_plan& plan) {
    const day_plan by_id = plan_day(ids, count, day);
    require(by_id.score == plan.score, "plan depends on the names' text");
    int placeholders = 0;
    std::set<std::wstring_view> entries;
    for (std::size_t k = 0; k < mission_count; ++k) {
        require(!plan.slots[k].empty(), "empty slot");
        if (by_id.slots[k][0] == L'#') {
            require(entries.insert(by_id.slots[k]).second, "one entry fills two slots");
            require(untag(names, by_id.slots[k]) == plan.slots[k], "slot differs from its entry");
        } else {
            require(by_id.slots[k] == job_groups[slot_group(day, k)], "wrong placeholder");
            require(plan.slots[k] == by_id.slots[k], "placeholder differs");
            ++placeholders;
        }
    }
    const int used = static_cast<int>(entries.size());
    const int rest =
        plan.score - base_score - placeholder_points * placeholders - leftover_points * used;
    const int matched = rest / (match_points - leftover_points);
    require(rest % (match_points - leftover_points) == 0 && matched >= 0 && matched <= used,
            "score is not 450 + 30 matched + 20 leftover + 10 placeholders");
    require(plan.score >= lowest_day_score && plan.score <= highest_day_score,
            "score out of range");
    require(placeholders == 0 || used == count, "placeholder while a name was unused");
}

// The encoding decisions over the same bytes: at the end of the input none
// waits for more, and a mark found on a first part of the input is the one
// the whole input has. The diagnosis runs for the sanitizers' sake.
void check_detection(std::string_view bytes) {
    const byte_order_mark mark = find_byte_order_mark(bytes, true);
    require(!mark.need_more && mark.length <= bytes.size(), "a mark undecided at the end");
    const byte_order_mark early = find_byte_order_mark(bytes.substr(0, bytes.size() / 2), false);
    require(early.need_more || (early.length == mark.length &&
                                (mark.length == 0 || early.encoding == mark.encoding)),
            "a mark found early differs");
    const unmarked_utf16 utf16 = find_unmarked_utf16(bytes, true);
    require(!utf16.need_more, "unmarked UTF-16 undecided at the end");
    // Looked at a part at a time, the same answer.
    unmarked_utf16_scan scan;
    unmarked_utf16 in_parts{true, std::nullopt};
    for (std::size_t end = 0; in_parts.need_more && end <= bytes.size(); end += 7)
        in_parts = scan.look(bytes.substr(0, end), false);
    if (in_parts.need_more) in_parts = scan.look(bytes, true);
    require(in_parts.encoding == utf16.encoding, "unmarked UTF-16 differs read in parts");
    for (const cp949_rule rule : {cp949_rule::more_likely, cp949_rule::far_likelier})
        require(!guess_unmarked_encoding({}, bytes, true, rule).need_more,
                "a guess undecided at the end");
    for (const text_encoding encoding :
         {text_encoding::utf8, text_encoding::utf16be, text_encoding::utf32le}) {
        const fault_diagnosis d = diagnose_fault(bytes, encoding, true, true);
        require(!(d.cut_short && d.cp949_likely), "cut short and CP949 at once");
    }
}

// Where a view is written: as the program writes it to a file, a pipe or a
// terminal, through an encoder.
struct output_settings {
    enum class encoding { utf8, cp949, utf16le };
    encoding what;
    const encoding_output_buf::codecvt_type* encoder;
    encoding_options options;
    int table_columns;
};

output_settings output_of(std::uint8_t settings) {
    static const utf8_codecvt utf8;
    static const cp949_codecvt cp949;
    static const utf16_codecvt utf16le{/*big_endian=*/false};
    using encoding = output_settings::encoding;
    static constexpr encoding encodings[] = {encoding::utf8, encoding::cp949, encoding::utf16le,
                                             encoding::utf8};
    const encoding what = encodings[(settings >> 2) & 3];
    const encoding_output_buf::codecvt_type* encoder = &utf8;
    if (what == encoding::cp949) encoder = &cp949;
    if (what == encoding::utf16le) encoder = &utf16le;
    // CP949 has syllables but no jamo: the program composes for it.
    const encoding_options options{(settings & 32) != 0, (settings & 16) != 0,
                                   /*compose=*/what == encoding::cp949};
    const int widths[] = {narrowest_table_width(), 40, 80, 200};
    return {what, encoder, options, widths[settings >> 6]};
}

// The text `write` gives a stream, and the bytes it gives the encoder.
template <class Write>
std::pair<std::wstring, std::string> written(const output_settings& output, const Write& write) {
    std::wostringstream text;
    text.imbue(korean());
    write(text);
    std::string bytes;
    {
        encoding_output_buf buf(
            [&bytes](const char* d, std::size_t n) {
                bytes.append(d, n);
                return true;
            },
            *output.encoder, output.options);
        std::wostream out(&buf);
        out.imbue(korean());
        write(out);
        out.flush();
        require(out.good(), "the encoder failed");
    }
    return {text.str(), bytes};
}

// What an encoder wrote, as the characters it stands for: UTF-8 or UTF-16LE.
std::wstring decoded(const output_settings& output, const std::string& bytes) {
    if (output.what == output_settings::encoding::utf8) {
        std::wstring text = wide_from_utf8(bytes);
        require(utf8_from_wide(text) == bytes, "the encoder wrote bytes that are not UTF-8");
        return text;
    }
    require(bytes.size() % 2 == 0, "half a UTF-16 unit written");
    std::u16string units;
    for (std::size_t i = 0; i < bytes.size(); i += 2)
        units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                       static_cast<unsigned char>(bytes[i + 1]) << 8);
    std::wstring text;
    require(wide_from_utf16(units, text) == std::u16string_view::npos,
            "a lone UTF-16 surrogate written");
    return text;
}

// What a terminal would obey: nothing of it may reach one but the line
// breaks the views write themselves.
bool obeyed_at_terminal(char32_t c, bool crlf) {
    if (c == U'\t' || c == U'\n' || (crlf && c == U'\r')) return false;
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// A view as a stream has it (a file's look), and as the encoder wrote it
// where that can be read back (not CP949).
struct view_output {
    std::wstring text;
    std::optional<std::wstring> shown;
};

// One view written both ways: the encoder writes the stream's text, line
// ends and all, and for a terminal nothing that drives it.
template <class Write>
view_output check_output(const output_settings& output, const Write& write) {
    auto [text, bytes] = written(output, write);
    const encoding_options& options = output.options;
    if (output.what == output_settings::encoding::cp949) {
        // In CP949 a byte below 0x41 is ASCII (a trail byte is 0x41 or
        // more), and 0x80 to 0x9F are lead bytes.
        if (options.visible_controls)
            for (const char b : bytes) {
                const auto byte = static_cast<unsigned char>(b);
                require(byte >= 0x80 || !obeyed_at_terminal(byte, options.crlf),
                        "a control byte written to a terminal");
            }
        return {std::move(text), std::nullopt};
    }
    const std::wstring shown = decoded(output, bytes);
    std::size_t line_ends = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != L'\n') continue;
        ++line_ends;
        if (options.crlf) require(i > 0 && shown[i - 1] == L'\r', "a line end without its CR");
    }
    if (options.visible_controls) {
        for (const char32_t c : u32_from_wide(shown))
            require(!obeyed_at_terminal(c, options.crlf), "a control written to a terminal");
    } else {
        // A terminal's look lays a view out by other widths: only a file's
        // is the stream's.
        const auto text_line_ends = std::count(text.begin(), text.end(), L'\n');
        require(line_ends == static_cast<std::size_t>(text_line_ends),
                "the encoder's lines are not the stream's");
        if (!options.crlf) require(shown == text, "the encoder changed the text");
    }
    return {std::move(text), shown};
}

// No line of `table` is wider than `columns`, measured by `where`, down to
// its total: the names it shortened are listed in full below.
void check_table_width(const std::wstring& table, int columns, look_target where) {
    std::wistringstream lines(table);
    for (std::wstring line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        require(display_width(line, where) <= columns, "a table line wider than the table");
        if (line.rfind(std::wstring(total_label) + std::wstring(label_separator), 0) == 0) break;
    }
}

// Each view of the plan, through the encoder as `settings` has it.
void check_views(const roster& names, std::int32_t count, const period_plan& period,
                 std::uint8_t settings, int day) {
    const output_settings output = output_of(settings);

    check_output(output, [&](std::wostream& out) { print_period(out, period); });
    check_output(output, [&](std::wostream& out) { print_day_view(out, period, day); });
    check_output(output, [&](std::wostream& out) { print_by_character(out, names, period); });
    check_output(output, [&](std::wostream& out) { print_advice(out, names, count, period); });

    const int columns = output.table_columns;
    std::set<std::wstring_view> printed;
    const view_output table = check_output(output, [&](std::wostream& out) {
        print_table(out, period, columns, [&](std::wstring_view name) { printed.insert(name); });
    });
    check_table_width(table.text, columns, look_target::file);
    // At a terminal, as it shows the visible forms written.
    if (output.options.visible_controls && table.shown)
        check_table_width(*table.shown, columns, look_target::terminal);
    for (const std::wstring_view name : printed) {
        bool planned = false;
        for (const day_plan& plan : period.days)
            for (const std::wstring_view slot : plan.slots) planned = planned || slot == name;
        require(planned, "the table printed a name the plan does not have");
    }

    // The file's bytes, a piece at a time as the program writes them, are
    // those of the whole text.
    std::wstring csv;
    write_csv_text(period, [&csv](std::wstring_view piece) { csv += piece; });
    require(csv == csv_text(period), "the CSV differs written a piece at a time");
    std::string file;
    csv_file_writer writer([&file](std::string_view bytes) {
        file += bytes;
        return true;
    });
    write_csv_text(period, std::ref(writer));
    require(writer.finish() && file == csv_file_bytes(csv), "the CSV file's bytes differ");
    require(file.rfind("\xEF\xBB\xBF", 0) == 0, "the CSV file has no byte-order mark");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t settings = data[0];
    // Short reads too, as from a pipe.
    const std::size_t pipe_chunk = std::size_t{data[1]} + 1;
    data += 2;
    size -= 2;
    check_detection(std::string_view(reinterpret_cast<const char*>(data), size));
    static constexpr cp949_rule rules_by_bit[] = {cp949_rule::far_likelier,
                                                  cp949_rule::more_likely};
    const decoding_rules rules{std::nullopt, rules_by_bit[settings & 1], (settings & 2) != 0};
    std::wostringstream prompts;
    prompts.imbue(korean());
    const auto enter = [&](std::size_t chunk, roster& names, std::wostream& out) {
        std::size_t pos = 0;
        decoding_input_buf buf(
            [&](char* to, std::size_t n) {
                const std::size_t k = std::min({n, chunk, size - pos});
                if (k > 0) std::memcpy(to, data + pos, k);
                pos += k;
                return static_cast<std::ptrdiff_t>(k);
            },
            rules);
        std::wistream in(&buf);
        in.imbue(korean());
        return read_roster(names, in, out);
    };
    roster names;
    const std::int32_t count = enter(pipe_chunk, names, prompts);
    {
        // The same names from the pipe as from a file.
        roster from_file;
        std::wostringstream file_prompts;
        file_prompts.imbue(korean());
        require(enter(std::max<std::size_t>(size, 1), from_file, file_prompts) == count &&
                    from_file == names,
                "other names from a pipe than from a file");
    }

    std::size_t stored = 0;
    std::size_t prompt_chars = roster_prompt.size() + 1;
    const auto& ctype = std::use_facet<std::ctype<wchar_t>>(korean());
    for (std::size_t g = 0; g < job_group_count; ++g) {
        stored += names[g].size();
        prompt_chars += (names[g].size() + 1) * (job_groups[g].size() + 2);
        for (const auto& name : names[g]) {
            require(!name.empty() && name != group_closer, "bad name stored");
            for (wchar_t c : name) require(!ctype.is(std::ctype_base::space, c), "space in name");
        }
    }
    require(static_cast<std::size_t>(count) == stored, "count differs from names stored");
    require(prompts.str().size() == prompt_chars, "not one prompt per read");

    const roster ids = tagged(names);
    const roster before = names;
    std::int32_t sum = 0;
    for (int day = first_day; day <= last_day; ++day) {
        const day_plan plan = plan_day(names, count, day);
        check_day(names, ids, count, day, plan);
        if (day + 5 <= last_day) {
            const day_plan later = plan_day(names, count, day + 5);
            require(later.slots == plan.slots && later.score == plan.score,
                    "days with equal d mod 5 differ");
        }
        sum += plan.score;
    }
    require(names == before, "roster changed by planning");

    const period_plan period = plan_period(names, count);
    std::wostringstream report;
    report.imbue(korean());
    require(print_period(report, period) == sum, "total is not the sum of the days");
    const std::wstring text = report.str();
    require(!text.empty() && text.back() == L'\n', "report does not end a line");
    // A header, the missions and the score line for every day of the period.
    const auto lines_per_day = static_cast<std::ptrdiff_t>(mission_count + 2);
    require(std::count(text.begin(), text.end(), L'\n') == period_days * lines_per_day,
            "not one block of lines for each day");
    std::wistringstream lines(text);
    std::wstring line;
    for (int day = first_day; day <= last_day; ++day) {
        std::getline(lines, line);
        require(line == std::wstring(month_label) + std::to_wstring(day) + L"일 (" +
                            std::to_wstring(day - first_day + 1) + L"일차)",
                "bad day header");
        for (std::size_t i = 0; i < mission_count; ++i) {
            std::getline(lines, line);
            require(line.rfind(std::wstring(missions[i]) + L"\t:", 0) == 0, "bad mission line");
        }
        std::getline(lines, line);
        require(line.rfind(L"점수 : ", 0) == 0, "bad score line");
    }
    check_views(names, count, period, settings,
                first_day + static_cast<int>(size % static_cast<std::size_t>(period_days)));
    return 0;
}
