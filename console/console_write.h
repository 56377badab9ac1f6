#pragma once

#include <stdint.h>

namespace kestrim {

// Sends a run of bytes to the UART, with a carriage return after each line feed, and returns when
// the last has left the holding register. A lone NUL, or a length of 0 or less, sends nothing.
void console_write(const char* run, int32_t length);

}  // namespace kestrim
