/* A kernel runs at the load address and is entered at its first byte. */

#include "start/constants.h"

ENTRY(sample_kernel)

SECTIONS
{
    .text LOAD_ADDRESS : { *(.text.sample_kernel) *(.text .text.* .rodata) }
    /DISCARD/ : { *(*) }
}

ASSERT(sample_kernel == LOAD_ADDRESS, "the entry must be the kernel's first byte")
