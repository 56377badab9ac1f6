#include "console/console_write.h"

#include "platform.h"
#include "platform/uart.h"

namespace kestrim {
namespace {

// Inlined, it leaves console_write without a frame at the deepest point of the stack.
[[gnu::always_inline]] inline void wait_until_thr_empty() {
    while ((uart_read_lsr() & uart_thr_empty) == 0) {
    }
}

// The second wait keeps a kernel that sets the UART up afresh from losing our last character.
[[gnu::always_inline]] inline void uart_put_char(int8_t character) {
    wait_until_thr_empty();
    uart_write_thr(static_cast<Word>(character));
    wait_until_thr_empty();
}

}  // namespace

void console_write(const char* run, int32_t length) {
    if (length == 1 && run[0] == '\0') {
        return;
    }
    for (int32_t i = 0; i < length; ++i) {
        const auto character = static_cast<int8_t>(run[i]);
        uart_put_char(character);
        if (character == '\n') {
            uart_put_char('\r');
        }
    }
}

}  // namespace kestrim
