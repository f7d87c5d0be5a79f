/*
 * Builds names at the tail of one character buffer; a name joins the list only when its end offset
 * is stored.
 */
#include "core/name_list.h"

#include <limits>
#include <stdexcept>

name_list::name_list(std::initializer_list<std::wstring_view> names) {
    for (const std::wstring_view name : names) push_back(name);
}

namespace {

constexpr std::size_t most_chars = std::numeric_limits<std::uint32_t>::max();

}  // namespace

void name_list::push_back(std::wstring_view name) {
    append_to_open_name(name);
    close_open_name();
}

void name_list::append_to_open_name(std::wstring_view piece) {
    // Subtracting avoids overflow, and the limit lets close_open_name narrow the size without
    // loss.
    if (piece.size() > most_chars - chars_.size())
        throw std::length_error("name_list: too many characters for its offsets");
    chars_.append(piece.data(), piece.size());
}

void name_list::remove_open_name_prefix(std::size_t count) {
    // Clamped to the open name, so closed names keep their characters and offsets.
    chars_.erase(closed_size(), std::min(count, open_name().size()));
}

void name_list::close_open_name() {
    const auto end = static_cast<std::uint32_t>(chars_.size());
    ends_.append(&end, 1);
}

void name_list::drop_open_name() { chars_.truncate(closed_size()); }
