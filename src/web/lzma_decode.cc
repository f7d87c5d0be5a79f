// The page's unpacker: decodes the raw LZMA stream (what `xz --format=raw --lzma1=...` writes) its
// wasm is packed in, about a fifth smaller than gzip's (web/build_page.mjs packs it). Built as a
// module of its own, with nothing imported, that web/lzma_decode.js runs before the planner's
// module exists: twice as fast as the same decoder in JavaScript, a few hundred bytes more. The
// stream is the build's own; still every read and write is checked against its buffer, so a damaged
// stream is told, never decoded past its bounds.
#include <cstddef>
#include <cstdint>

using std::uint16_t;
using std::uint32_t;
using std::uint8_t;

// Where the heap starts: the linker's name.
extern "C" unsigned char __heap_base;  // NOLINT(bugprone-reserved-identifier)

namespace {

// The range decoder: the stream, and its range and code.
const uint8_t* in;
const uint8_t* in_end;
uint32_t range, code;
bool damaged;  // a read past the stream's end

// The probabilities, in 2048ths: literals for lc + lp up to 4, the kinds of packet by state (12)
// and position state (up to 16), distances, and the two length coders (choice, choice 2, then 8 low
// and 8 middle symbols per position state and 256 high).
uint16_t literals[0x300 << 4];
uint16_t is_match[192], is_rep[12], is_rep_g0[12], is_rep_g1[12], is_rep_g2[12], is_rep0_long[192];
uint16_t pos_slots[4 << 6], pos_probs[115], align_probs[16];
uint16_t match_lengths[2 + 16 * 16 + 256], rep_lengths[2 + 16 * 16 + 256];

uint32_t next_byte() {
    if (in == in_end) {
        damaged = true;
        return 0;
    }
    return *in++;
}

void normalize() {
    if (range < (1u << 24)) {
        range <<= 8;
        code = (code << 8) | next_byte();
    }
}

unsigned bit(uint16_t* p) {
    const uint32_t bound = (range >> 11) * *p;
    unsigned b;
    if (code < bound) {
        range = bound;
        *p += (2048 - *p) >> 5;
        b = 0;
    } else {
        range -= bound;
        code -= bound;
        *p -= *p >> 5;
        b = 1;
    }
    normalize();
    return b;
}

uint32_t direct_bits(unsigned count) {
    uint32_t result = 0;
    while (count-- > 0) {
        range >>= 1;
        unsigned b = code >= range;
        if (b) code -= range;
        result = (result << 1) | b;
        normalize();
    }
    return result;
}

unsigned tree(uint16_t* probs, unsigned bits) {
    unsigned m = 1;
    for (unsigned i = 0; i < bits; i++) m = (m << 1) | bit(probs + m);
    return m - (1u << bits);
}

unsigned reverse_tree(uint16_t* probs, unsigned bits) {
    unsigned m = 1, symbol = 0;
    for (unsigned i = 0; i < bits; i++) {
        unsigned b = bit(probs + m);
        m = (m << 1) | b;
        symbol |= b << i;
    }
    return symbol;
}

unsigned pos_states;

unsigned length(uint16_t* probs, unsigned pos_state) {
    if (bit(probs) == 0) return tree(probs + 2 + pos_state * 8, 3);
    if (bit(probs + 1) == 0) return 8 + tree(probs + 2 + pos_states * 8 + pos_state * 8, 3);
    return 16 + tree(probs + 2 + pos_states * 16, 8);
}

void reset(uint16_t* p, size_t n) {
    for (size_t i = 0; i < n; i++) p[i] = 1024;
}

}  // namespace

// Room for `bytes` at the heap's start, the memory grown as needed; null if it cannot grow.
extern "C" unsigned char* reserve(unsigned long bytes) {
    const unsigned long base = reinterpret_cast<unsigned long>(&__heap_base);
    const unsigned long have = __builtin_wasm_memory_size(0) * 65536ul;
    if (bytes > 0xFFFFFFFFul - 0xFFFFul - base) return nullptr;
    if (base + bytes > have &&
        __builtin_wasm_memory_grow(0, (base + bytes - have + 65535) / 65536) ==
            static_cast<unsigned long>(-1))
        return nullptr;
    return &__heap_base;
}

// Decodes `in_size` bytes at `input` into exactly `out_size` bytes at `out`, with the encoder's
// literal settings. 0: decoded; 1: the stream is damaged or the settings are wrong.
extern "C" int decode(const uint8_t* input, unsigned long in_size, uint8_t* out,
                      unsigned long out_size, unsigned lc, unsigned lp, unsigned pb) {
    if (lc + lp > 4 || pb > 4) return 1;
    in = input;
    in_end = input + in_size;
    damaged = false;
    pos_states = 1u << pb;
    reset(literals, 0x300u << (lc + lp));
    reset(is_match, 192);
    reset(is_rep, 12);
    reset(is_rep_g0, 12);
    reset(is_rep_g1, 12);
    reset(is_rep_g2, 12);
    reset(is_rep0_long, 192);
    reset(pos_slots, 4 << 6);
    reset(pos_probs, 115);
    reset(align_probs, 16);
    reset(match_lengths, sizeof match_lengths / sizeof match_lengths[0]);
    reset(rep_lengths, sizeof rep_lengths / sizeof rep_lengths[0]);
    if (next_byte() != 0) return 1;
    range = 0xFFFFFFFFu;
    code = 0;
    for (int k = 0; k < 4; k++) code = (code << 8) | next_byte();
    if (code == range || damaged) return 1;

    unsigned state = 0;
    uint32_t rep0 = 0, rep1 = 0, rep2 = 0, rep3 = 0;
    const unsigned pb_mask = pos_states - 1, lp_mask = (1u << lp) - 1;
    unsigned long pos = 0;
    while (pos < out_size) {
        if (damaged) return 1;
        const unsigned pos_state = pos & pb_mask;
        if (bit(&is_match[(state << 4) + pos_state]) == 0) {
            const unsigned prev = pos > 0 ? out[pos - 1] : 0;
            uint16_t* probs = literals + 0x300 * (((pos & lp_mask) << lc) + (prev >> (8 - lc)));
            unsigned symbol = 1;
            if (state >= 7) {
                if (rep0 >= pos) return 1;
                unsigned match_byte = out[pos - rep0 - 1];
                do {
                    const unsigned match_bit = (match_byte >> 7) & 1;
                    match_byte <<= 1;
                    const unsigned b = bit(probs + ((1 + match_bit) << 8) + symbol);
                    symbol = (symbol << 1) | b;
                    if (match_bit != b) break;
                } while (symbol < 0x100);
            }
            while (symbol < 0x100) symbol = (symbol << 1) | bit(probs + symbol);
            out[pos++] = static_cast<uint8_t>(symbol - 0x100);
            state = state < 4 ? 0 : state < 10 ? state - 3 : state - 6;
            continue;
        }
        unsigned len;
        if (bit(&is_rep[state])) {
            if (pos == 0) return 1;
            if (bit(&is_rep_g0[state]) == 0) {
                if (bit(&is_rep0_long[(state << 4) + pos_state]) == 0) {
                    state = state < 7 ? 9 : 11;
                    out[pos] = out[pos - rep0 - 1];
                    pos++;
                    continue;
                }
            } else {
                uint32_t dist;
                if (bit(&is_rep_g1[state]) == 0) {
                    dist = rep1;
                } else {
                    if (bit(&is_rep_g2[state]) == 0) {
                        dist = rep2;
                    } else {
                        dist = rep3;
                        rep3 = rep2;
                    }
                    rep2 = rep1;
                }
                rep1 = rep0;
                rep0 = dist;
            }
            len = length(rep_lengths, pos_state);
            state = state < 7 ? 8 : 11;
        } else {
            rep3 = rep2;
            rep2 = rep1;
            rep1 = rep0;
            len = length(match_lengths, pos_state);
            state = state < 7 ? 7 : 10;
            const unsigned slot = tree(pos_slots + ((len < 3 ? len : 3) << 6), 6);
            if (slot < 4) {
                rep0 = slot;
            } else {
                const unsigned direct = (slot >> 1) - 1;
                rep0 = (2u | (slot & 1)) << direct;
                if (slot < 14) {
                    rep0 += reverse_tree(pos_probs + rep0 - slot, direct);
                } else {
                    rep0 += direct_bits(direct - 4) << 4;
                    rep0 += reverse_tree(align_probs, 4);
                }
                if (rep0 == 0xFFFFFFFFu) break;
            }
            if (rep0 >= pos) return 1;
        }
        len += 2;
        if (len > out_size - pos) return 1;
        for (const uint8_t* from = out + pos - rep0 - 1; len > 0; len--) out[pos++] = *from++;
    }
    return pos == out_size && !damaged ? 0 : 1;
}
