#include "views/table_view.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/plan_day.h"
#include "messages/messages.h"
#include "text/encoding_output_buf.h"
#include "text/text_look.h"
#include "views/layout.h"

namespace {

constexpr std::wstring_view column_gap = L"  ";
constexpr int column_gap_width = 2;

int label_width() {
    int width = display_width(score_row_label);
    for (std::size_t k = 0; k < mission_count; ++k)
        width = std::max(width, display_width(mission_name(k)));
    return width;
}

std::vector<int> heading_widths() {
    std::vector<int> widths;
    widths.reserve(distinct_plans);
    for (int c = 0; c < distinct_plans; ++c)
        widths.push_back(display_width(days_text(column_days(c))));
    return widths;
}

// Each entry's columns, measured once however many cells it fills, and
// what its shortened form keeps for the last width asked (a column's cells
// share one). No cell is a copy of its name: a name of a few columns may
// still be millions of characters (marks on one letter, or controls in a
// file), and the table costs no more for it than the plan does.
class measured_names {
public:
    explicit measured_names(look_target where) : where_(where) {}

    int columns(std::wstring_view name) { return entry(name).columns; }

    kept_prefix shortened_to(std::wstring_view name, int width) {
        measure& m = entry(name);
        if (m.width != width) {
            m.width = width;
            m.kept = shortened_prefix(name, width, where_);
        }
        return m.kept;
    }

private:
    struct measure {
        int columns = 0;
        int width = -1;
        kept_prefix kept;
    };
    measure& entry(std::wstring_view name) {
        // Slots view the roster's storage: an entry is where its text is.
        const auto [at, added] = names_.try_emplace(name.data());
        if (added) at->second.columns = display_width(name, where_);
        return at->second;
    }

    look_target where_;
    std::unordered_map<const wchar_t*, measure> names_;
};

}  // namespace

std::vector<int> column_days(int column) { return days_sharing_plan(first_day + column); }

const day_plan& column_plan(const period_plan& period, int column) {
    return period.days[static_cast<std::size_t>(column)];
}

int one_block_table_width() {
    int width = label_width();
    for (const int heading : heading_widths()) width += column_gap_width + heading;
    return width;
}

// The narrowest cell that still shows something of every name: a Hangul
// syllable (U+AC00, 가) and the ellipsis; and the highest day score.
int narrowest_table_width() {
    const int cell = std::max(display_width(std::wstring(1, L'\uAC00') + std::wstring(ellipsis)),
                              display_width(std::to_wstring(highest_day_score)));
    return label_width() + column_gap_width + cell;
}

void print_table(std::wostream& out, const period_plan& period, int columns,
                 const name_sink& printed) {
    const look_target where = target_of(out);
    measured_names names(where);
    // Each column at least as wide as its heading and its scores; names
    // share what room is left.
    std::vector<int> floors = heading_widths();
    std::vector<int> natural = floors;
    std::vector<int> score_widths;
    for (int c = 0; c < distinct_plans; ++c) {
        const day_plan& plan = column_plan(period, c);
        score_widths.push_back(display_width(std::to_wstring(plan.score)));
        auto& floor = floors[static_cast<std::size_t>(c)];
        floor = std::max(floor, score_widths.back());
        auto& wanted = natural[static_cast<std::size_t>(c)];
        wanted = std::max(wanted, floor);
        for (const std::wstring_view slot : plan.slots)
            wanted = std::max(wanted, names.columns(slot));
    }
    const int labels = label_width();

    // Each name shortened, in the order they first show, with the forms it
    // took (a name in columns of two widths has two), each the length of
    // the name it keeps before the ellipsis.
    std::vector<std::pair<std::wstring_view, std::vector<std::size_t>>> cut;
    // One block of the table: the columns [first, last), each with its
    // width, under the row labels.
    const auto write_block = [&](std::size_t first, std::size_t last) {
        const int room = columns - labels - static_cast<int>(last - first) * column_gap_width;
        std::vector<int> block_floors(floors.begin() + static_cast<std::ptrdiff_t>(first),
                                      floors.begin() + static_cast<std::ptrdiff_t>(last));
        // One column whose heading is too wide for the room beside the
        // labels: its names take the room, and its heading moves left over
        // the labels' column so that it ends within the row.
        const bool heading_over_labels = last == first + 1 && block_floors[0] > room;
        if (heading_over_labels) block_floors[0] = std::max(score_widths[first], room);
        const std::vector<int> widths =
            fitted_widths({natural.begin() + static_cast<std::ptrdiff_t>(first),
                           natural.begin() + static_cast<std::ptrdiff_t>(last)},
                          block_floors, room);
        // write_cell writes a cell and gives its columns; the row goes out
        // piece by piece, so no line holds the names it shows.
        const auto write_row = [&](std::wstring_view label, const auto& write_cell) {
            out << padded(label, labels, where);
            for (std::size_t c = first; c < last; ++c) {
                out << column_gap;
                const int width = widths[c - first];
                const int cell_columns = write_cell(static_cast<int>(c), width);
                if (c + 1 < last && cell_columns < width)
                    out << std::wstring(static_cast<std::size_t>(width - cell_columns), L' ');
            }
            out << L'\n';
        };
        const auto measured = [&](const std::wstring& text) {
            out << text;
            return display_width(text, where);
        };
        if (heading_over_labels) {
            const std::wstring heading = days_text(column_days(static_cast<int>(first)));
            const int at =
                std::clamp(columns - display_width(heading, where), 0, labels + column_gap_width);
            out << std::wstring(static_cast<std::size_t>(at), L' ') << heading << L'\n';
        } else {
            write_row(L"", [&](int c, int) { return measured(days_text(column_days(c))); });
        }
        for (std::size_t k = 0; k < mission_count; ++k) {
            write_row(mission_name(k), [&](int c, int width) {
                const std::wstring_view slot = column_plan(period, c).slots[k];
                if (printed) printed(slot);
                const int slot_columns = names.columns(slot);
                if (slot_columns <= width) {
                    out << slot;
                    return slot_columns;
                }
                const kept_prefix kept = names.shortened_to(slot, width);
                auto name = std::find_if(cut.begin(), cut.end(), [&](const auto& entry) {
                    return entry.first.data() == slot.data() || entry.first == slot;
                });
                if (name == cut.end()) name = cut.insert(cut.end(), {slot, {}});
                std::vector<std::size_t>& forms = name->second;
                if (std::find(forms.begin(), forms.end(), kept.length) == forms.end())
                    forms.push_back(kept.length);
                out << slot.substr(0, kept.length) << ellipsis;
                return kept.columns;
            });
        }
        write_row(score_row_label, [&](int c, int) {
            return measured(std::to_wstring(column_plan(period, c).score));
        });
    };

    // A row of its own: the prompts may have left text on the current one.
    out << L'\n';
    // Too narrow a terminal for all the columns side by side: blocks of as
    // many as fit, one under the other, so no line is wider than it (but
    // where even one column and the labels are).
    std::size_t first = 0;
    while (first < floors.size()) {
        std::size_t last = first + 1;
        int width = labels + column_gap_width + floors[first];
        while (last < floors.size() && width + column_gap_width + floors[last] <= columns)
            width += column_gap_width + floors[last++];
        if (first > 0) out << L'\n';
        write_block(first, last);
        first = last;
    }

    out << total_label << label_separator << period.total() << L'\n';

    if (!cut.empty()) {
        out << shortened_names_heading << L'\n';
        for (const auto& [name, forms] : cut) {
            out << L"  ";
            for (std::size_t i = 0; i < forms.size(); ++i)
                out << (i > 0 ? L", " : L"") << name.substr(0, forms[i]) << ellipsis;
            out << L" = " << name << L'\n';
        }
    }
    out << std::flush;
}
