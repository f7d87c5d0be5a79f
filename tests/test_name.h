// Names for parameterised test cases, made from what each case tests.
#pragma once

#include <cctype>
#include <string>

// "Ctrl-D on an empty line" -> "Ctrl_D_on_an_empty_line": letters and
// digits kept, every other run of characters one underscore.
inline std::string test_name(const char* what) {
    std::string name;
    for (const char* p = what; *p != '\0'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (std::isalnum(c) != 0) {
            name += static_cast<char>(c);
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}
