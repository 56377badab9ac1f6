// The host's stand-in for platform/platform.h: the same operations, acting on the one
// RecordingPlatform that is alive.
#pragma once

#include "start/memory_map.h"

namespace kestrim {

void* host_memory_at(Address address);

template <typename T>
T* memory_at(Address address) {
    return static_cast<T*>(host_memory_at(address));
}

Address payload_start();
Address image_end();
Address stack_top();
StateArea& state_area();

Word uart_read_lsr();
void uart_write_thr(Word word);
void dcache_hit_writeback_invalidate(Address line);
void icache_hit_invalidate(Address line);

[[noreturn]] void enter_kernel(Address entry, Word entry_a0, Word entry_a1, Word entry_a2,
                               Word entry_a3);
[[noreturn]] void halt();

}  // namespace kestrim
