// The two registers of the SoC's 16550-style UART that the loader uses. Each is a 32-bit word.
#pragma once

#include "start/memory_map.h"

namespace kestrim {

constexpr Word uart_base = 0x18020000;  // physical
constexpr Word uart_thr_offset = 0x00;  // transmit holding register
constexpr Word uart_lsr_offset = 0x14;  // line status register

// In the line status: the transmit holding register can take a character.
constexpr Word uart_thr_empty = 0x20;

}  // namespace kestrim
