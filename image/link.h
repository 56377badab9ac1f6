#pragma once

#include "image/bytes.h"

namespace kestrim {

// Has the cross linker link the loader with `payload` behind it, and gives the linked ELF file.
// The loader's code carries addresses that follow from the payload's length, so every payload
// needs a link of its own.
Bytes link_loader(const Bytes& payload);

}  // namespace kestrim
