// The loader's one adapter to the LZMA SDK.
#pragma once

#include "start/memory_map.h"

namespace kestrim {

struct LzmaJob {
    Word lc;
    Word lp;
    Word pb;
    Word* workspace;       // workspace_cells(lc, lp) words
    const uint8_t* input;  // the range-coded data, without the stream header
    Word input_size;
    uint8_t* output;
    Word output_size;  // at least 1
};

// Decodes until the output is full or an end marker follows at least one byte. False if the input
// runs out first or a symbol refers to a byte before the output's first. Touches no memory but the
// job's and the stack.
[[nodiscard]] bool decode_lzma(const LzmaJob& job);

}  // namespace kestrim
