// The tool carries the loader's object code and linker script within it.

.macro embed name, file
    .globl  \name\()_begin, \name\()_end
\name\()_begin:
    .incbin "\file"
\name\()_end:
.endm

    .section .rodata
    embed   loader_object, loader.o
    embed   loader_script, loader.ld

    .section .note.GNU-stack, "", %progbits
