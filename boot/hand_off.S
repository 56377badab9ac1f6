// The two ends of `boot_main`. The kernel must find the preserved registers, $ra and $sp as they
// were when `boot_main` began, and C++ has no way to promise that. So they are set aside here, in a
// frame at a known address, and taken back from it whatever the compiler has done in between.

#include "platform/operations.inc"
#include "start/constants.h"

// The frame: an argument area, so that the body spills into that and not above the initial stack
// pointer; then the ten registers.
#define FRAME_SIZE (ARGUMENT_AREA_SIZE + 10 * 4)

.macro for_each_kept_register instruction
    .set    .Lslot, ARGUMENT_AREA_SIZE
    .irp    register, $s0, $s1, $s2, $s3, $s4, $s5, $s6, $s7, $fp, $ra
    \instruction \register, .Lslot($sp)
    .set    .Lslot, .Lslot + 4
    .endr
.endm

    .set    noreorder
    .section .text.hand_off, "ax"
    .balign 4

    .globl  boot_main
boot_main:
    addiu   $sp, -FRAME_SIZE
    for_each_kept_register sw
    j       boot_main_body
    nop

// enter_kernel(entry, entry_a0, entry_a1, entry_a2, entry_a3): the fifth word comes on the stack.
    .globl  enter_kernel
enter_kernel:
    move    $t9, $a0
    move    $a0, $a1
    move    $a1, $a2
    move    $a2, $a3
    lw      $a3, ARGUMENT_AREA_SIZE($sp)
    set_stack_pointer initial_stack_pointer - FRAME_SIZE
    for_each_kept_register lw
    addiu   $sp, FRAME_SIZE
    jump_to $t9
