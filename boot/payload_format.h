// The payload is one LZMA stream: a header, then range-coded data up to the image's last byte.
//
//     offset 0   the property byte, (pb * 5 + lp) * 9 + lc
//     offset 1   the dictionary size, 32 bits, little-endian
//     offset 5   the uncompressed size, 64 bits, little-endian
#pragma once

#include "start/memory_map.h"

namespace kestrim {

constexpr Word stream_header_size = 13;

// How many values each of the three properties can take.
constexpr Word lc_values = 9;
constexpr Word lp_values = 5;
constexpr Word pb_values = 5;

// The decoder's probability cells, a word each: a fixed set, and one table per literal context.
constexpr Word workspace_cells(Word lc, Word lp) {
    constexpr Word fixed_cells = 1846;
    constexpr Word cells_per_context = 768;
    return fixed_cells + (cells_per_context << (lc + lp));
}

}  // namespace kestrim
