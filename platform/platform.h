// Every way in which the loader's C++ reaches the board, as the MIPS32 target does it. The host
// build finds tests/host/platform.h in its place, which records the same operations.
#pragma once

#include "platform/cache.h"
#include "platform/uart.h"
#include "start/memory_map.h"

namespace kestrim {

// Defined by loader.ld.
namespace linked {
extern "C" const uint8_t payload_start[], image_end[], stack_top[];
extern "C" StateArea state_area_start;
}  // namespace linked

template <typename T>
T* memory_at(Address address) {
    return reinterpret_cast<T*>(address);
}

inline Address payload_start() {
    return reinterpret_cast<Address>(linked::payload_start);
}

// One past the payload's last byte.
inline Address image_end() {
    return reinterpret_cast<Address>(linked::image_end);
}

// The stack grows down from here and the decoder workspace up.
inline Address stack_top() {
    return reinterpret_cast<Address>(linked::stack_top);
}

inline StateArea& state_area() {
    return linked::state_area_start;
}

inline Word uart_read_lsr() {
    return *memory_at<volatile Word>(kseg1 + uart_base + uart_lsr_offset);
}

inline void uart_write_thr(Word word) {
    *memory_at<volatile Word>(kseg1 + uart_base + uart_thr_offset) = word;
}

inline void dcache_hit_writeback_invalidate(Address line) {
    asm volatile("cache %0, 0(%1)" : : "i"(DCACHE_HIT_WRITEBACK_INVALIDATE), "r"(line) : "memory");
}

inline void icache_hit_invalidate(Address line) {
    asm volatile("cache %0, 0(%1)" : : "i"(ICACHE_HIT_INVALIDATE), "r"(line) : "memory");
}

// Jumps to `entry` with the four words in $a0 to $a3 and the preserved registers as `boot_main`
// found them. It has to place registers, so it is in boot/hand_off.S.
extern "C" [[noreturn]] void enter_kernel(Address entry, Word entry_a0, Word entry_a1,
                                          Word entry_a2, Word entry_a3);

// Interrupts are off, so nothing ever leaves this loop.
[[noreturn]] inline void halt() {
    asm volatile("1: b 1b" : : : "memory");
    __builtin_unreachable();
}

}  // namespace kestrim
