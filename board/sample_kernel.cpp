// The kernel that `make run` boots: it shows what it was handed, and stops. It goes on using the
// loader's stack.
#include "console/console_printf.h"
#include "platform.h"

namespace kestrim {

extern "C" [[noreturn]] void sample_kernel(Word a0, Word a1, Word a2, Word a3) {
    console_printf("Sample kernel: a0=%08x a1=%08x a2=%08x a3=%08x\n", a0, a1, a2, a3);
    halt();
}

}  // namespace kestrim
