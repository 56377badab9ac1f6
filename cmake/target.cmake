# The loader as freestanding MIPS code.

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
    -fno-jump-tables                # the read-only data is the messages and nothing else,
    -fno-merge-constants            # each whole and on its own word boundary
    -mno-check-zero-division        # every divisor is a number base or a constant
    -Os)
include_directories(platform)
include_directories(SYSTEM ${LZMA_SDK_DIR})

add_library(loader_code OBJECT ${loader_logic} console/console_printf.cpp)

# Nearly all of a boot is spent in the decoder, so it alone is built for speed.
set_source_files_properties(boot/lzma_decoder.cpp PROPERTIES COMPILE_OPTIONS
    "-O2;-fno-schedule-insns;-mtune=24kc")
