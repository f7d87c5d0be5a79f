// Which encoding a line without a byte-order mark is in, where both UTF-8
// and code page 949 are possible (Windows, where Notepad's "ANSI", cmd's
// echo and Excel write CP949).
#pragma once

#include <string_view>

#include "text/input_status.h"

// `line` is the first line that holds a byte past ASCII (to its end, or
// 64 KiB of it, or the end of the input), with what of the lines after it
// was on hand (cut at a blank). The more plausible roster wins, not the
// reading that goes further:
// - a reading that is whole beats one that is not; where neither is, the
//   one that reads further (a file with a stray bad byte stays UTF-8);
// - a character of three or more bytes in a whole UTF-8 reading decides
//   UTF-8 (all Hangul and CJK are three);
// - where both read whole with two-byte UTF-8 characters only, token by
//   token: Hangul syllables (with ASCII digits) in the CP949 reading count
//   for CP949; a two-byte letter beside ASCII letters in the UTF-8 reading
//   (José, Müller) counts for UTF-8; symbols, or such letters standing
//   alone (¯, ġŲ), count against it. Ties go to CP949, the system's code page.
text_encoding guess_unmarked_encoding(std::string_view line);
