#pragma once

namespace kestrim {

// Prints `format` in the dialect of lp_print.h. Every further argument is one 32-bit word.
extern "C" void console_printf(const char* format, ...);

}  // namespace kestrim
