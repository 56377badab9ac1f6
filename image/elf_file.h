// Big-endian ELF32 executables with one loadable segment.
#pragma once

#include "image/bytes.h"
#include "start/memory_map.h"

namespace kestrim {

struct Segment {
    Address address;
    Address entry;
    Bytes bytes;
};

// Throws if `file` is not such an executable, or is cut short.
Segment extract_segment(const Bytes& file);

// The file for a boot monitor: the raw image at the load address, entered at its first byte.
Bytes wrap_as_elf(const Bytes& image);

}  // namespace kestrim
