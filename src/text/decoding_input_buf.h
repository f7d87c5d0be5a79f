// A wide input stream buffer over a byte source in one of the encodings
// Korean users' tools write.
#pragma once

#include <cstddef>
#include <functional>
#include <locale>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "text/cp949_codecvt.h"
#include "text/detect_encoding.h"
#include "text/input_status.h"
#include "text/utf16_codecvt.h"
#include "text/utf32_codecvt.h"
#include "text/utf8_codecvt.h"

struct decoding_rules {
    // The encoding, where the source tells it (a Windows console reads as
    // UTF-16): no byte-order mark is looked for and nothing is guessed.
    std::optional<text_encoding> encoding;
    // When input without a byte-order mark is read as code page 949.
    cp949_rule cp949 = cp949_rule::never;
    // Ctrl-Z (U+001A) ends the input, as in Windows text files: 8-bit text
    // (UTF-8, CP949) and a console's typing; in UTF-16 or UTF-32 it is text.
    bool ctrl_z_ends_input = false;
};

// The rules of each source the consoles read.
// POSIX files and pipes: UTF-8, UTF-16 or UTF-32 by the mark, and CP949
// only where it is far more likely than UTF-8.
inline constexpr decoding_rules posix_rules{std::nullopt, cp949_rule::far_likelier};
// Windows files and pipes, as Windows text: UTF-8 or code page 949,
// whichever is more likely, to a Ctrl-Z.
inline constexpr decoding_rules windows_redirected_rules{std::nullopt, cp949_rule::more_likely,
                                                         /*ctrl_z_ends_input=*/true};
// Typed at a Windows console: its UTF-16 units; Ctrl-Z (then Enter) ends it.
inline constexpr decoding_rules windows_console_rules{text_encoding::utf16le, cp949_rule::never,
                                                      /*ctrl_z_ends_input=*/true};

// The encoding is the one the rules give, or else what the input's bytes
// tell (text/detect_encoding.h decides it): its byte-order mark, which is
// skipped; without one, UTF-16 by its first line's line end; otherwise
// UTF-8, or, by the rules, UTF-8 or code page 949 as encoding_guess decides
// over the whole roster (status().read_as_cp949 tells that it chose CP949).
// Each line with a byte past ASCII is judged when the reader comes to it,
// on its own bytes and all the lines judged before, and read by the
// decision of the moment; ASCII is passed on while the guess waits for a
// line (it reads the same either way). The bytes passed on are kept until
// settle(), which reads them again where the decision changed after some
// were read: the same bytes then give the same names however the source
// delivers them.
//
// A NUL character is not text in any encoding: a person never types one
// into a name, and a file of NULs is not a roster.
//
// Why not the standard file buffer: it cannot tell "the bytes were not
// text" from "the input ended", and the stream's tie flushes the prompt
// before every token even when the next token is already buffered. This
// buffer throws input_fault where the input stops early (the stream sets
// badbit), and flushes the output it is given only right before a read
// that may have to wait for the user.
class decoding_input_buf : public std::wstreambuf {
public:
    // Reads up to `size` bytes into `buffer`: returns the count, 0 at the
    // end of the input, or a negative value when reading failed.
    using byte_reader = std::function<std::ptrdiff_t(char* buffer, std::size_t size)>;
    // The same for characters that are already text (the lines of the
    // terminal's editor): they are taken as they are, with no encoding to
    // settle; the rules' Ctrl-Z and the line count still apply. The reader
    // returns not_text where its source met bytes that are not text.
    using char_reader = std::function<std::ptrdiff_t(wchar_t* buffer, std::size_t size)>;
    static constexpr std::ptrdiff_t not_text = -2;

    explicit decoding_input_buf(byte_reader reader, decoding_rules rules = {},
                                std::wostream* flush_before_read = nullptr);
    explicit decoding_input_buf(char_reader reader, decoding_rules rules = {},
                                std::wostream* flush_before_read = nullptr);

    const input_status& status() const { return status_; }

    // The roster is complete: the decision stands from here on. Returns
    // everything passed on so far read again by it where some of it was
    // read by another; nothing where it all was read as it stands.
    std::optional<std::wstring> settle();
    // The names were kept as first read although the decision changed:
    // read again, their blanks would split them otherwise (told in a note).
    void keep_first_reading() { status_.first_reading_kept = true; }

protected:
    int_type underflow() override;
    std::streamsize showmanyc() override;

private:
    using codecvt_type = std::codecvt<wchar_t, char, std::mbstate_t>;

    int_type underflow_chars();
    bool choose_encoding();
    bool judge_next_line();
    void use_encoding(text_encoding encoding);
    std::size_t decode_end() const;
    std::size_t decode();
    std::size_t accept(std::size_t made, bool ctrl_z_ends);
    void keep(const char* from, const char* to);
    void stop_keeping();
    bool read_by_another() const;
    void compact();
    void refill();
    void read_rest_of_line();
    void stop(input_status::stop reason);

    byte_reader reader_;
    char_reader char_reader_;
    decoding_rules rules_;
    std::wostream* flush_before_read_;
    utf8_codecvt utf8_;
    utf16_codecvt utf16le_{false};
    utf16_codecvt utf16be_{true};
    utf32_codecvt utf32le_{false};
    utf32_codecvt utf32be_{true};
    cp949_codecvt cp949_;
    const codecvt_type* codecvt_ = nullptr;  // until the encoding is known
    bool mark_checked_ = false;
    std::vector<char> bytes_;
    std::size_t bytes_begin_ = 0;
    std::size_t bytes_end_ = 0;
    std::vector<wchar_t> chars_;
    std::mbstate_t shift_state_{};
    bool source_done_ = false;
    bool bad_bytes_ahead_ = false;
    bool nul_ahead_ = false;  // ... and they are a NUL character
    bool ended_ = false;
    bool after_cr_ = false;  // the last character counted was a CR
    // Text was decoded before that is UTF-8 beyond doubt: a later fault that
    // reads as CP949 is a file that mixes the two.
    bool seen_utf8_ = false;
    unmarked_utf16_scan utf16_scan_;
    // Between UTF-8 and CP949: the guess, while lines still have a say.
    std::optional<encoding_guess> guess_;
    // The bytes passed on (from the input's first), while a reading again
    // may need them; offsets below count from the input's first byte.
    bool keeping_ = false;
    std::string kept_;
    std::size_t since_blank_ = 0;  // bytes kept since the last ASCII blank
    bool kept_lost_ = false;       // some were passed on and not kept
    std::size_t consumed_ = 0;     // bytes passed on
    std::size_t judged_to_ = 0;    // bytes judged by the guess
    // Where the line the guess waits for starts, and how far its end was
    // looked for, so no byte is looked at twice however the bytes arrive.
    std::optional<std::size_t> line_begin_;
    std::size_t line_end_looked_to_ = 0;
    // Bytes past ASCII were passed on as UTF-8, as CP949.
    bool passed_as_utf8_ = false;
    bool passed_as_cp949_ = false;
    input_status status_;
};
