// liblzma shares no code with the SDK that the loader and the image tool use, so it is the tests'
// second opinion on the format.
#pragma once

#include "tests/support/bytes.h"

namespace kestrim::liblzma {

// A payload from preset 9 extreme with an 8 MiB dictionary. It declares its size, and has an end
// marker only on request. liblzma takes no properties with lc + lp above 4.
Bytes encode(const Bytes& kernel, uint8_t properties, bool end_marker = false);

struct Decoded {
    bool accepted;
    Bytes output;  // up to the fault, if the payload was not accepted
    size_t input_used;
};

// Decodes a payload into at most `room` bytes.
Decoded decode(const Bytes& payload, size_t room);

}  // namespace kestrim::liblzma
