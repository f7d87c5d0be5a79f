// Arbitrary bytes as what the user typed: roster entry, fourteen days of
// planning and the report, all through string streams, with the
// properties that must hold whatever was typed.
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
#include "core/read_roster.h"
#include "messages/messages.h"
#include "text/decoding_input_buf.h"
#include "text/detect_encoding.h"
#include "text/name_ctype.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte picks the decoding rules: which CP949 rule, and Ctrl-Z.
    if (size == 0) return 0;
    check_detection(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    static constexpr cp949_rule rules_by_bit[] = {cp949_rule::far_likelier,
                                                  cp949_rule::more_likely};
    const decoding_rules rules{std::nullopt, rules_by_bit[data[0] & 1], (data[0] & 2) != 0};
    // Short reads too, as from a pipe: the second byte sets their size.
    const std::size_t pipe_chunk = size > 1 ? std::size_t{data[1]} + 1 : size;
    std::wostringstream prompts;
    prompts.imbue(korean());
    const auto enter = [&](std::size_t chunk, roster& names, std::wostream& out) {
        std::size_t pos = 1;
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
        require(enter(size, from_file, file_prompts) == count && from_file == names,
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

    std::wostringstream report;
    report.imbue(korean());
    require(print_period(report, plan_period(names, count)) == sum,
            "total is not the sum of the days");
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
    return 0;
}
