// Shared by the console layers: why decoded console input stopped.
#pragma once

#include "console.h"
#include "decoding_input_buf.h"

// A null `buf` counts as readable, and whatever state is not one of the two failures maps to
// complete, so complete alone does not prove the end was reached.
inline console_input console_input_from(const decoding_input_buf* buf) {
    switch (buf != nullptr ? buf->state() : decoding_input_buf::input_state::readable) {
        case decoding_input_buf::input_state::undecodable:
            return console_input::undecodable;
        case decoding_input_buf::input_state::unreadable:
            return console_input::unreadable;
        default:
            return console_input::complete;
    }
}
