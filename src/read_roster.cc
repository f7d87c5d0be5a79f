#include "read_roster.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "input_status.h"
#include "token_reader.h"

std::int32_t read_roster(roster& names, std::wistream& in, std::wostream& out) {
    out << roster_prompt << std::endl;

    // Each prompt is written before the next read from `in`, the only
    // place the user can be waiting; gathering them until then costs one
    // write per buffer of input instead of two per name.
    std::wstring prompts;
    const auto write_prompts = [&] {
        out.write(prompts.data(), static_cast<std::streamsize>(prompts.size()));
        prompts.clear();
    };
    token_reader tokens(in, write_prompts);

    std::int32_t count = 0;
    bool input_over = false;
    std::wstring_view token;
    for (std::size_t g = 0; g < job_group_count; ++g) {
        for (;;) {
            prompts.append(job_groups[g]).append(L": ");
            if (input_over || !tokens.next(token)) {
                input_over = true;
                break;
            }
            if (token == group_closer) break;
            if (count == std::numeric_limits<std::int32_t>::max())
                throw std::length_error("read_roster: more names than the count can hold");
            names[g].push_back(token);
            ++count;
        }
    }
    if (!input_over) tokens.give_back();
    write_prompts();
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
