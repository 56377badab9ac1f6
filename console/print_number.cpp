#include "console/print_number.h"

namespace kestrim {
namespace {

// Computed, since the image's read-only data holds the messages and no table.
char digit_character(uint32_t digit, bool upper_case) {
    const char ten = upper_case ? 'A' : 'a';
    return static_cast<char>(digit < 10 ? '0' + digit : ten + (digit - 10));
}

void reverse(char* first, char* last) {
    for (; first < last; ++first, --last) {
        const char held = *first;
        *first = *last;
        *last = held;
    }
}

}  // namespace

// Division yields the digits last to first, so the field is built backwards and then turned round.
int32_t print_number(char* buf, uint32_t value, uint32_t base, bool negative, int32_t width,
                     bool left_adjust, char pad_char, bool upper_case) {
    int32_t length = 0;
    do {
        buf[length++] = digit_character(value % base, upper_case);
        value /= base;
    } while (value != 0);

    if (negative) {
        // Zeros belong between the sign and the digits; any other pad stands before the sign.
        while (!left_adjust && pad_char == '0' && length + 1 < width) {
            buf[length++] = '0';
        }
        buf[length++] = '-';
    }
    while (!left_adjust && length < width) {
        buf[length++] = pad_char;
    }
    reverse(buf, buf + length - 1);

    while (length < width) {
        buf[length++] = ' ';
    }
    return length;
}

}  // namespace kestrim
