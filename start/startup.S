// The image's first bytes, where the boot monitor jumps in. This runs wherever the image was put,
// so it branches only relative to itself, and every `la` gives an address in link space.
//
// There is no stack yet. $t0 to $t3 and $ra are ours; $a0 to $a3 and the rest are the kernel's.

#include "platform/operations.inc"
#include "start/constants.h"

#define source  $t0
#define cursor  $t1
#define end     $t2
#define scratch $t3

    .set    noreorder
    .set    noat
    .section .startup, "ax"
    .balign 4
    .globl  startup
startup:
    // No watchpoint or software interrupt of the boot monitor's may fire under us.
    cp0_write CP0_WATCH_LO, 0, $zero
    cp0_write CP0_WATCH_HI, 0, $zero
    cp0_write CP0_CAUSE, 0, $zero

    // Kernel mode with interrupts off.
    cp0_read CP0_STATUS, 0, $t0
    li      $t1, STATUS_CU0 | STATUS_KSU_ERL_EXL_IE
    or      $t0, $t1
    xori    $t0, STATUS_KSU_ERL_EXL_IE
    cp0_write CP0_STATUS, 0, $t0
    execution_hazard_barrier

    // KSEG0 through the caches.
    cp0_read CP0_CONFIG, 0, $t0
    li      $t1, ~CONFIG_K0
    and     $t0, $t1
    ori     $t0, K0_WRITE_BACK
    cp0_write CP0_CONFIG, 0, $t0
    nop

    // Writing Compare also clears a pending timer interrupt.
    cp0_write CP0_COUNT, 0, $zero
    cp0_write CP0_COMPARE, 0, $zero
    execution_hazard_barrier

    // How far from the link address are we?
    la      scratch, .Llocated
    locate_self
.Llocated:
    subu    source, $ra, scratch
    beqz    source, .Lzero_state_area
    nop

    // The kernel will be written where we stand, so move the image, payload and all.
    li      cursor, LINK_ADDRESS
    addu    source, cursor
    la      end, state_area_start
1:  lw      scratch, 0(source)
    sw      scratch, 0(cursor)
    addiu   cursor, 4
    bne     cursor, end, 1b
    addiu   source, 4

    // The copy was written as data: push it to RAM and drop stale instruction lines before it runs.
    li      cursor, LINK_ADDRESS
    b       2f
    nop
1:  dcache_hit_writeback_invalidate cursor
    icache_hit_invalidate cursor
    addiu   cursor, CACHE_LINE
2:  bne     cursor, end, 1b
    nop
    memory_sync

.Lzero_state_area:
    la      cursor, state_area_start
    addiu   end, cursor, STATE_AREA_SIZE
    b       2f
    nop
1:  sw      $zero, 0(cursor)
    addiu   cursor, 4
2:  bne     cursor, end, 1b
    nop

    set_stack_pointer initial_stack_pointer
    la      scratch, boot_main
    jump_to scratch
