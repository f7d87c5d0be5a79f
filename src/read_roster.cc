#include "read_roster.h"

#include <string>
#include <utility>

#include "input_status.h"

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

bool unused_input_ahead(std::wistream& in, bool may_read) {
    if (!in) return false;  // roster entry read to the end, or stopped at a fault
    std::wstreambuf* buf = in.rdbuf();
    const auto& ctype = std::use_facet<std::ctype<wchar_t>>(in.getloc());
    try {
        for (;;) {
            if (!may_read && buf->in_avail() <= 0) return false;
            const auto c = buf->sgetc();
            if (std::wstreambuf::traits_type::eq_int_type(c, std::wstreambuf::traits_type::eof()))
                return false;
            if (!ctype.is(std::ctype_base::space, std::wstreambuf::traits_type::to_char_type(c)))
                return true;
            buf->sbumpc();
        }
    } catch (const input_fault&) {
        return true;  // bytes that are not text are left over too
    }
}
