// Boot images as the real tool makes them.
#pragma once

#include "image/process.h"
#include "tests/support/bytes.h"

namespace kestrim {

struct Image {
    Bytes raw;  // loader.bin
    Bytes elf;  // loader.elf

    [[nodiscard]] Bytes payload() const;
    [[nodiscard]] Address end() const { return 0x81800000 + raw.size(); }
    [[nodiscard]] Address state_area() const { return (end() + 31) / 32 * 32; }
    [[nodiscard]] Address stack_top() const { return state_area() + 32 + 8192; }
};

// Throws if the tool refuses the kernel.
Image pack(const Bytes& kernel);

// An image of a small kernel, whose length leaves this remainder.
Image pack_to_length(Word modulus, Word remainder);

// The link-space address of a symbol at or below `payload_start`.
Address loader_symbol(const std::string& name);

inline size_t payload_offset() {
    return loader_symbol("payload_start") - 0x81800000;
}

}  // namespace kestrim
