// The memory map as C++ sees it. loader.ld lays it out; the bounds that depend on the payload's
// length come from there, through platform.h.
#pragma once

#include <stdint.h>

#include "start/constants.h"

namespace kestrim {

using Word = uint32_t;

// An address on the board. It is 32 bits wide in a host program too.
using Address = uint32_t;

// The two unmapped windows onto physical memory: cached for RAM, uncached for device registers.
constexpr Address kseg0 = 0x80000000;
constexpr Address kseg1 = 0xA0000000;

constexpr Address load_address = LOAD_ADDRESS;
constexpr Address link_address = LINK_ADDRESS;
constexpr Word cache_line = CACHE_LINE;
constexpr Word stack_size = STACK_SIZE;

// A longer kernel would be decoded over the running loader.
constexpr Word max_kernel_size = link_address - load_address;

constexpr Word round_up(Word size, Word multiple) {
    return (size + multiple - 1) / multiple * multiple;
}

// All the state that the loader keeps outside registers and the stack. `startup` zeroes it.
struct StateArea {
    Word payload_left;       // payload bytes not yet taken by payload_next_byte
    Address payload_cursor;  // the next of them
    Word lzma_lc;
    Word lzma_lp;
    Word lzma_pb;
    Address lzma_probs;  // the decoder workspace
    Word kernel_size;
    Address kernel_load_address;
};
static_assert(sizeof(StateArea) == STATE_AREA_SIZE, "startup must zero the whole state area");
static_assert(sizeof(StateArea) == cache_line, "the stack behind it must stay line-aligned");

}  // namespace kestrim
