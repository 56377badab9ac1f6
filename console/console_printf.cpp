#include "console/console_printf.h"

#include <stdarg.h>

#include "console/lp_print.h"

namespace kestrim {

// Target only. Under o32 a variadic function stores $a1 to $a3 right below the words that came on
// the stack, and its va_list is a plain pointer to that one array.
void console_printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    lp_Print(format, static_cast<const Word*>(args));
    va_end(args);
}

}  // namespace kestrim
