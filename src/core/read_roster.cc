#include "core/read_roster.h"

#include <algorithm>
#include <limits>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "core/token_reader.h"
#include "messages/messages.h"
#include "text/decoding_input_buf.h"
#include "text/input_status.h"

namespace {

// The group prompts not yet written. Each must be out before the next read
// from the input, the only place the user can be waiting; gathering them
// until then costs a write per buffer of input instead of two per name.
class pending_prompts {
public:
    explicit pending_prompts(std::wostream& out) : out_(out) {}

    void add(std::size_t group) {
        if (group != group_) {
            write();
            group_ = group;
            const std::wstring prompt =
                std::wstring(job_groups[group]) + std::wstring(group_prompt_separator);
            block_.clear();
            for (std::size_t i = 0; i < prompts_per_block; ++i) block_ += prompt;
        }
        ++count_;
    }

    void write() {
        const std::size_t prompt_size = block_.size() / prompts_per_block;
        for (; count_ > 0; count_ -= std::min(count_, prompts_per_block)) {
            const std::size_t n = std::min(count_, prompts_per_block);
            out_.write(block_.data(), static_cast<std::streamsize>(n * prompt_size));
        }
    }

private:
    static constexpr std::size_t prompts_per_block = 1024;

    std::wostream& out_;
    std::size_t group_ = job_group_count;  // none yet
    std::size_t count_ = 0;
    std::wstring block_;  // the group's prompt, prompts_per_block times
};

// The next token as roster entry takes it (without_joined_files_marks).
// A token that spans reads is built as `list`'s open name.
bool next_token(token_reader& tokens, name_list& list, std::wstring_view& token) {
    tokens.gather_into(&list);
    for (;;) {
        if (!tokens.next(token)) {
            list.drop_open_name();  // cut short
            return false;
        }
        const bool open = !list.open_name().empty();
        const std::wstring_view taken = without_joined_files_marks(token);
        if (taken.empty()) {
            list.drop_open_name();
            continue;
        }
        const std::size_t start = token.size() - taken.size();
        token = taken;
        if (open && start > 0) {
            list.remove_open_name_prefix(start);
            token = list.open_name();
        }
        return true;
    }
}

// `names` read again from `text`, all the input passed on so far, token
// for token as they were first read: each group the same count of names
// and closed where it was. False, leaving `names` as they were, where the
// tokens fall otherwise (blanks outside ASCII that the readings differ in).
bool read_again(roster& names, std::size_t groups_closed, std::wstring_view text,
                const std::ctype<wchar_t>& ctype) {
    roster again;
    std::size_t g = 0;
    const auto all_taken = [&] {
        return g == job_group_count || (g >= groups_closed && again[g].size() == names[g].size());
    };
    const wchar_t* pos = text.data();
    const wchar_t* const end = pos + text.size();
    while (!all_taken()) {
        pos = ctype.scan_not(std::ctype_base::space, pos, end);
        if (pos == end) return false;
        const wchar_t* const stop = ctype.scan_is(std::ctype_base::space, pos, end);
        std::wstring_view token(pos, static_cast<std::size_t>(stop - pos));
        pos = stop;
        token = without_joined_files_marks(token);
        if (token.empty()) continue;
        const bool group_full = again[g].size() == names[g].size();
        if (token == group_closer) {
            if (!group_full) return false;
            ++g;
        } else {
            if (group_full) return false;
            again[g].push_back(token);
        }
    }
    names = std::move(again);
    return true;
}

// The names read again where the encoding's decision changed after some
// were read; the decision stands from here on.
void settle_encoding(roster& names, std::size_t groups_closed, std::wistream& in) {
    // Only the input buffer over bytes can change its decision.
    auto* const source = dynamic_cast<decoding_input_buf*>(in.rdbuf());
    if (source == nullptr) return;
    const std::optional<std::wstring> again = source->settle();
    if (!again) return;
    if (!read_again(names, groups_closed, *again, std::use_facet<std::ctype<wchar_t>>(in.getloc())))
        source->keep_first_reading();
}

}  // namespace

std::int32_t read_roster(roster& names, std::wistream& in, std::wostream& out) {
    out << roster_prompt << std::endl;

    pending_prompts prompts(out);
    token_reader tokens(in, [&] { prompts.write(); });
    std::int32_t count = 0;
    bool input_over = false;
    std::size_t groups_closed = 0;
    std::wstring_view token;
    for (std::size_t g = 0; g < job_group_count; ++g) {
        name_list& list = names[g];
        for (;;) {
            prompts.add(g);
            if (input_over || !next_token(tokens, list, token)) {
                input_over = true;
                break;
            }
            const bool open = !list.open_name().empty();
            if (token == group_closer) {
                list.drop_open_name();
                ++groups_closed;
                break;
            }
            if (count == std::numeric_limits<std::int32_t>::max())
                throw std::length_error("read_roster: more names than the count can hold");
            if (open) {
                list.close_open_name();
            } else {
                list.push_back(token);
            }
            ++count;
        }
    }
    settle_encoding(names, groups_closed, in);
    if (!input_over) tokens.give_back();
    prompts.write();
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
            const wchar_t ch = std::wstreambuf::traits_type::to_char_type(c);
            // A mark left by joining files is not input either.
            if (!ctype.is(std::ctype_base::space, ch) && ch != joined_files_mark) return true;
            buf->sbumpc();
        }
    } catch (const input_fault&) {
        return true;  // bytes that are not text are left over too
    }
}
