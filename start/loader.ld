/* Link space, in address order. The C preprocessor runs over this file first. */

#include "start/constants.h"

OUTPUT_FORMAT("elf32-tradbigmips")
ENTRY(startup)

/* The one segment is the raw boot image. */
PHDRS { image PT_LOAD; }

SECTIONS
{
    . = LINK_ADDRESS;

    .text : { *(.startup) *(.text .text.*) } :image
    code_end = .;

    /* The messages. The compiler puts each on a word boundary. */
    .rodata ALIGN(4) : SUBALIGN(4) { *(.rodata) }

    /* The linker takes a raw file in as a section .data. */
    .payload ALIGN(4) : {
        payload_start = .;
        KEEP(*payload.lzma(.data))
        image_end = .;
    }

    /* From here on nothing has bytes in the image. `startup` copies and cleans whole lines, up to
       the state area. */
    state_area_start = ALIGN(CACHE_LINE);
    state_area_end = state_area_start + STATE_AREA_SIZE;
    stack_top = state_area_end + STACK_SIZE;
    initial_stack_pointer = stack_top - ARGUMENT_AREA_SIZE;
    /* The decoder workspace runs up from stack_top, as far as the payload's properties ask. */

    /* The toolchain's notes about itself. */
    /DISCARD/ : { *(.MIPS.abiflags .reginfo .pdr .mdebug.* .comment .gnu.attributes .note.*) }

    /* Nothing would place, clear or run these, so they must stay empty. They are outside the segment,
       which even an empty section would pad to its own alignment. */
    .writable : { KEEP(*(.data .data.* .sdata* .bss .bss.* .sbss* .scommon COMMON)) } :NONE
    .constructors : { KEEP(*(.preinit_array .init_array* .fini_array* .ctors* .dtors*)) }
    .unexpected : { *(*) }
}

ASSERT(startup == LINK_ADDRESS, "startup must be the image's first byte")
ASSERT(SIZEOF(.writable) == 0, "the loader may have no writable data: use the state area")
ASSERT(SIZEOF(.constructors) == 0, "the loader may have no constructors: nothing runs them")
ASSERT(SIZEOF(.unexpected) == 0, "the loader has a section that the memory map has no place for")
