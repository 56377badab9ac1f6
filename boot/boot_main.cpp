#include "boot/boot_main.h"

#include "boot/payload.h"
#include "console/console_printf.h"
#include "platform.h"

namespace kestrim {
namespace {

[[noreturn]] void halt_with(const char* reason) {
    console_printf(reason);
    console_printf("\nSystem halted!\n");
    halt();
}

constexpr Address line_of(Address address) {
    return address & ~(cache_line - 1);
}

// The kernel was written as data: push it to RAM, and drop the instruction lines that `startup`
// left at the same addresses, before it runs. `size` is at least 1.
void flush_kernel_caches(Address start, Word size) {
    const Address last = line_of(start + size - 1);
    for (Address line = line_of(start);; line += cache_line) {
        dcache_hit_writeback_invalidate(line);
        icache_hit_invalidate(line);
        if (line == last) {
            break;
        }
    }
}

}  // namespace

void boot_main(Word entry_a0, Word entry_a1, Word entry_a2, Word entry_a3) {
    console_printf("\n\nKestrim kernel loader for AR7XXX/AR9XXX\n");
    console_printf("Copyright (C) 2026 The Kestrim authors\n");

    StateArea& state = state_area();
    state.kernel_load_address = load_address;
    if (read_stream_header() != payload_ok) {
        halt_with("Incorrect LZMA stream properties!\n");
    }

    console_printf("Decompressing kernel... ");
    if (decode_payload() != payload_ok) {
        console_printf("failed, ");
        halt_with("data error!\n");
    }
    console_printf("done!\n");

    const Address kernel = state.kernel_load_address;
    flush_kernel_caches(kernel, state.kernel_size);
    console_printf("Starting kernel at %08x...\n\n", kernel);
    enter_kernel(kernel, entry_a0, entry_a1, entry_a2, entry_a3);
}

}  // namespace kestrim
