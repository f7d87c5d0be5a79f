#include "read_roster.h"

#include <string>
#include <utility>

std::int32_t read_roster(roster& names, std::wistream& in, std::wostream& out) {
    out << roster_prompt << std::endl;

    std::int32_t count = 0;
    bool input_over = false;
    std::wstring token;
    for (std::size_t g = 0; g < job_group_count; ++g) {
        for (;;) {
            out << job_groups[g] << L": ";
            if (input_over || !(in >> token)) {
                input_over = true;
                break;
            }
            if (token == group_closer) break;
            names[g].push_back(std::move(token));
            token.clear();
            ++count;
        }
    }
    return count;
}
