// The numbers that fix the memory map. They are macros so that C++, the assembly sources and the
// linker scripts can all read them; C++ goes through the typed names of memory_map.h.
#pragma once

// Where the boot monitor puts the image, and where the kernel is decompressed to and entered.
#define LOAD_ADDRESS 0x80060000

// Where the loader runs once it has moved out of the kernel's way.
#define LINK_ADDRESS 0x81800000

// Both primary caches of these cores have lines of this length; it is never read from Config1.
#define CACHE_LINE 32

#define STATE_AREA_SIZE 32
#define STACK_SIZE 8192

// What o32 has every caller leave free above $sp, as a home for its callee's $a0 to $a3.
#define ARGUMENT_AREA_SIZE 16
