# The freestanding MIPS code: the loader, ready for the image tool to link, and the sample kernel.

execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include
    OUTPUT_VARIABLE compiler_headers OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

add_compile_options(
    -march=mips32 -EB -mabi=32
    -msoft-float                    # these cores have no FPU
    -fno-pic -mno-abicalls -G0      # absolute addresses only; $gp stays the boot monitor's
    -ffreestanding -nostdinc        # the cross C library's headers need an FPU
    -isystem${compiler_headers}     # <stdint.h>, <stddef.h> and <stdarg.h>
    -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables -fno-stack-protector
    -ffunction-sections             # lets the link drop the SDK's unused entry points
    -fno-jump-tables                # the read-only data is the messages and nothing else:
    -fno-tree-switch-conversion     # no table for a switch,
    -fno-merge-constants            # each message whole,
    -Wa,--no-pad-sections           # and no filling up to 16 bytes
    -mno-check-zero-division        # every divisor is a number base or a constant
    -Os)
include_directories(platform)
include_directories(SYSTEM ${LZMA_SDK_DIR})

add_library(loader_code OBJECT
    start/startup.S boot/hand_off.S ${loader_logic} console/console_printf.cpp)

# Nearly all of a boot is spent in the decoder, so it alone is built for speed.
set_property(SOURCE boot/lzma_decoder.cpp PROPERTY COMPILE_OPTIONS
    -O2
    -fno-schedule-insns     # early scheduling runs out of registers: some 6 instructions a byte
    -fno-thread-jumps       # copying blocks to spare branches costs 1 a byte here, and 220 bytes
    -mtune=24kc)            # the pipeline of most of these SoCs: half an instruction a byte

function(add_linker_script source)
    cmake_path(GET source FILENAME script)
    add_custom_command(OUTPUT ${script}
        COMMAND ${CMAKE_ASM_COMPILER} -E -P -undef -x c -I${PROJECT_SOURCE_DIR}
            ${PROJECT_SOURCE_DIR}/${source} -o ${script}
        DEPENDS ${source} start/constants.h
        VERBATIM)
endfunction()

add_linker_script(start/loader.ld)
# --unique leaves the packing of the messages to the script; merged here they would be padded.
add_custom_command(OUTPUT loader.o
    COMMAND ${CMAKE_LINKER} --relocatable --unique=.rodata $<TARGET_OBJECTS:loader_code> -o loader.o
    DEPENDS loader_code $<TARGET_OBJECTS:loader_code>
    COMMAND_EXPAND_LISTS VERBATIM)

# A link with a stand-in payload, so that a loader which breaks the script's rules fails here and
# not in a user's hands. Up to payload_start, its symbols hold for every image.
file(WRITE ${PROJECT_BINARY_DIR}/payload.lzma "stand-in")
add_custom_command(OUTPUT trial.elf loader.symbols
    COMMAND ${CMAKE_LINKER} -T loader.ld --gc-sections loader.o -b binary payload.lzma -o trial.elf
    COMMAND ${CMAKE_NM} trial.elf > loader.symbols
    DEPENDS loader.o loader.ld
    VERBATIM)

# The sample kernel borrows the loader's console; the link drops the rest.
add_library(sample_kernel_code OBJECT board/sample_kernel.cpp)
add_linker_script(board/sample_kernel.ld)
add_custom_command(OUTPUT sample_kernel.bin
    COMMAND ${CMAKE_LINKER} -T sample_kernel.ld --gc-sections
        $<TARGET_OBJECTS:sample_kernel_code> loader.o -o sample_kernel.elf
    COMMAND ${CMAKE_OBJCOPY} -O binary sample_kernel.elf sample_kernel.bin
    DEPENDS sample_kernel_code $<TARGET_OBJECTS:sample_kernel_code> loader.o sample_kernel.ld
    VERBATIM)

add_custom_target(products ALL DEPENDS loader.symbols sample_kernel.bin)
