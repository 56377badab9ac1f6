#pragma once

#include "start/memory_map.h"

namespace kestrim {

// The whole boot: ends in the kernel, which is handed the boot monitor's four words, or in a
// message and the halt. On the target the symbol `boot_main` is a prologue in hand_off.S, which
// goes on to this body.
[[noreturn]] void boot_main(Word entry_a0, Word entry_a1, Word entry_a2,
                            Word entry_a3) asm("boot_main_body");

}  // namespace kestrim
