/*
 * Turns typed bytes into edits of one line and into the output that shows it. feed() splits the
 * bytes into keys and hands each to apply(), which changes the line or reports why editing stops;
 * nothing is written to the terminal here, so the caller asks for the drawing afterwards and
 * writes the returned string. start() must come before each line, while the paste flag and the
 * decoder's state carry over from one line to the next.
 */
#include "terminal/line_editor.h"

#include <utility>

#include "terminal/line_buffer.h"
#include "terminal/paste_marks.h"

// Leaves in_paste_ and decoder_ alone: a paste of several lines gives one line per Enter, and the
// rest of it must still count as pasted.
void line_editor::start(std::u32string prefix, bool prefix_shown) {
    line_.clear();
    display_.start(std::move(prefix), prefix_shown);
}

// Stops right after the key that ends editing: if the third of five bytes is Enter, it returns 3
// and the last two are left for the next line.
std::size_t line_editor::feed(std::string_view bytes, result& outcome) {
    outcome = result::editing;
    std::size_t used = 0;
    while (used < bytes.size() && outcome == result::editing) {
        // A key starts here: one that stands for a signal is that signal,
        // unless it was pasted.
        if (!in_paste_) {
            outcome = signal_of(static_cast<unsigned char>(bytes[used]));
            if (outcome != result::editing) {
                decoder_.break_off();  // a hand-typed Esc ] ends with it
                ++used;
                break;
            }
        }
        key k;
        const std::size_t n = decoder_.decode(bytes.substr(used), k);
        if (n == 0) break;  // an unfinished key
        // The decoder takes each mark whole, as one key.
        const std::string_view taken = bytes.substr(used, n);
        // Set before the next pass of the loop, so the first byte after the mark already skips the
        // signal check.
        if (taken == paste_start) in_paste_ = true;
        if (taken == paste_end) in_paste_ = false;
        used += n;
        outcome = apply(k);
    }
    return used;
}

// An unset key is -1, which no unsigned char (0 to 255) equals, so it never matches.
line_editor::result line_editor::signal_of(unsigned char byte) const {
    if (byte == signal_keys_.interrupt) return result::interrupted;
    if (byte == signal_keys_.quit) return result::quit;
    if (byte == signal_keys_.suspend) return result::suspended;
    return result::editing;
}

line_editor::result line_editor::apply(const key& k) {
    if (plain_) {
        // Nothing moves the cursor from the end, so nothing edits elsewhere.
        switch (k.action) {
            case key_action::left:
            case key_action::right:
            case key_action::home:
            case key_action::end:
            case key_action::delete_forward:
            case key_action::erase_to_end:
                return result::editing;
            // With the cursor at the end there is nothing to delete forward, so only the empty
            // line matters.
            case key_action::delete_or_end:
                return line_.empty() ? result::ended : result::editing;
            default:
                break;
        }
    }
    switch (k.action) {
        case key_action::insert:
            line_.insert(k.character);
            break;
        case key_action::enter:
            return result::entered;
        case key_action::delete_or_end:
            if (line_.empty()) return result::ended;
            line_.delete_forward();
            break;
        case key_action::backspace:
            line_.backspace();
            break;
        case key_action::delete_forward:
            line_.delete_forward();
            break;
        case key_action::left:
            line_.left();
            break;
        case key_action::right:
            line_.right();
            break;
        case key_action::home:
            line_.home();
            break;
        case key_action::end:
            line_.end();
            break;
        case key_action::erase_to_start:
            line_.erase_to_start();
            break;
        case key_action::erase_to_end:
            line_.erase_to_end();
            break;
        case key_action::erase_word:
            line_.erase_word();
            break;
        case key_action::repaint:
            display_.repaint();
            break;
        // The line stays as it was, but feed() has already counted these bytes as used, so they do
        // not come again.
        case key_action::not_text:
            return result::not_text;
        case key_action::none:
            break;
    }
    return result::editing;
}

std::string line_editor::draw(int columns) {
    return display_.draw(line_.text(), line_.cursor(), line_.take_changed_from(), columns);
}

std::string line_editor::resized(int columns) {
    // Nothing was drawn that a resize could disturb where nothing moves.
    return plain_ ? std::string() : leave(columns);
}

void line_editor::lost_screen() { display_.lost_screen(); }

// Unlike draw(), does not call take_changed_from(), so that is left for the next draw.
std::string line_editor::leave(int columns) {
    return display_.leave(line_.text(), line_.cursor(), columns);
}

std::string line_editor::to_end(int columns) {
    return display_.draw(line_.text(), line_.text().size(), line_.take_changed_from(), columns);
}

// Moves the line's own cursor, unlike to_end(), since the line is over.
std::string line_editor::finish(int columns) {
    line_.end();
    return draw(columns) + "\r\n";
}
