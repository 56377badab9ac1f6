#pragma once

#include "image/bytes.h"
#include "start/memory_map.h"

namespace kestrim {

// Positions count modulo 4, which suits code made of 32-bit instructions.
constexpr Word payload_lc = 1;
constexpr Word payload_lp = 2;
constexpr Word payload_pb = 2;
constexpr Word payload_dictionary_size = 1 << 23;

// The payload for a kernel: one LZMA stream that declares its size and has no end marker.
Bytes compress(const Bytes& kernel);

}  // namespace kestrim
