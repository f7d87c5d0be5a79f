// Bytes typed at a terminal, decoded into keys: the first step of the line
// editor, before editing the line and drawing it.
#pragma once

#include <cstddef>
#include <string_view>

// What a key asks the editor to do.
enum class key_action {
    insert,          // key::character goes in at the cursor
    enter,           // the line is done
    delete_or_end,   // Ctrl-D: delete under the cursor, or end the input on an empty line
    backspace,       // erase before the cursor
    delete_forward,  // erase under the cursor
    left,
    right,
    home,
    end,
    erase_to_start,  // Ctrl-U
    erase_to_end,    // Ctrl-K
    erase_word,      // Ctrl-W: the word before the cursor, and the blanks after it
    repaint,         // Ctrl-L: draw the prompt and the line again on a clear screen
    not_text,        // bytes that are not UTF-8: the terminal is set to another encoding
    none,            // a key that does nothing: function keys, Alt-keys, controls, bytes not UTF-8
};

struct key {
    key_action action = key_action::none;
    char32_t character = 0;  // for insert
    // Bytes the terminal sends of itself, never typed: a control string
    // (a reply to a query, a title), a mouse report, a CSI too long for a key.
    bool from_terminal = false;
};

class key_decoder {
public:
    // Decodes the key at the front of `bytes` (never empty) into `k`;
    // returns how many bytes it took, or 0 when they only begin a key and
    // must come again with the bytes after them.
    std::size_t decode(std::string_view bytes, key& k);

    // Inside a bracketed paste, or a control string, whose end has not come.
    bool in_paste() const { return in_paste_; }
    bool in_string() const { return in_string_; }
    // Ends a paste, a control string or a long sequence whose end never
    // came: what follows is read as keys again.
    void break_off();

private:
    std::size_t decode_escape(std::string_view bytes, key& k);
    std::size_t mouse_report(std::string_view bytes, key& k);
    std::size_t string_body(std::string_view bytes, key& k);
    std::size_t skip_sequence(std::string_view bytes, key& k);
    key control(unsigned char c) const;
    key csi(std::string_view params, char final_byte);

    bool in_paste_ = false;   // in a bracketed paste: text only, no editing keys
    bool after_cr_ = false;   // a line feed right after a CR is the same Enter
    bool in_string_ = false;  // in a control string (OSC, DCS and the like)
    bool skipping_ = false;   // in a CSI too long for a key, to its final byte
};
