#include "core/name_list.h"

#include <limits>
#include <stdexcept>

name_list::name_list(std::initializer_list<std::wstring_view> names) {
    for (const std::wstring_view name : names) push_back(name);
}

void name_list::push_back(std::wstring_view name) {
    constexpr std::size_t most_chars = std::numeric_limits<std::uint32_t>::max();
    if (name.size() > most_chars - chars_.size())
        throw std::length_error("name_list: too many characters for its offsets");
    chars_.append(name.data(), name.size());
    const auto end = static_cast<std::uint32_t>(chars_.size());
    ends_.append(&end, 1);
}
