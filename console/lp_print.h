#pragma once

#include "start/memory_map.h"

namespace kestrim {

// Prints `format` on the console. A conversion is %[l][-][0][width][.precision] and one of
//
//     b   o O   d D   u U   x X     a number: binary, octal, signed, unsigned, hexadecimal
//     c   s                         a character, a string; both are padded with spaces only
//
// and takes the next word of `args`. The 'l' and the precision have no effect, and any other
// conversion character prints as itself. A literal run or a field of more than 256 characters
// is fatal: a message is sent in its place and the processor halts.
void lp_Print(const char* format, const Word* args);

}  // namespace kestrim
