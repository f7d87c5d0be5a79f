// Whitespace-separated tokens from a wide stream, a buffer at a time.
#pragma once

#include <functional>
#include <istream>
#include <locale>
#include <string>
#include <string_view>
#include <vector>

#include "core/name_list.h"

// Reads as `in >> token` would, with blanks as the stream's ctype facet
// has them, but takes whatever the stream's buffer already holds in one
// piece and finds the tokens in it with the facet's scans, instead of
// paying a sentry, a facet lookup and a virtual call per character.
class token_reader {
public:
    // `before_read` runs before every read from the stream's buffer: the
    // read may have to wait for the user.
    token_reader(std::wistream& in, std::function<void()> before_read);

    // The next token, valid until the next call. False at the end of the
    // input (eofbit set) or when reading failed (badbit set, as when the
    // buffer throws); a token cut short by a failure is not returned.
    bool next(std::wstring_view& token);

    // Where a token that spans reads is gathered: `list`'s open name (which
    // must be empty before each next()) instead of a string of the
    // reader's own, so a long name is built where it is kept. The token
    // is then list.open_name(); a token cut short stays there too.
    void gather_into(name_list* list) { gather_ = list; }

    // Returns to the stream what was read from it but not yet taken, so a
    // later reader starts right after the last token, as with operator>>.
    void give_back();

private:
    bool fetch();

    std::wistream& in_;
    const std::ctype<wchar_t>& ctype_;
    std::function<void()> before_read_;
    std::vector<wchar_t> chunk_;
    const wchar_t* pos_ = nullptr;
    const wchar_t* end_ = nullptr;
    std::wstring carry_;           // a token begun in an earlier chunk
    name_list* gather_ = nullptr;  // or there
};
