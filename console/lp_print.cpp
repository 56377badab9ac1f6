#include "console/lp_print.h"

#include "console/console_write.h"
#include "console/print_number.h"
#include "platform.h"

namespace kestrim {
namespace {

// The longest literal run, and the longest field.
constexpr int32_t length_limit = 256;

using FieldBuffer = char[length_limit];

struct Layout {
    bool left_adjust;
    char pad_char;
    int32_t width;
};

void require_within_limit(int32_t length) {
    if (length > length_limit) {
        constexpr const char* message = "fatal error in lp_Print!";
        console_write(message, __builtin_strlen(message));
        halt();
    }
}

// The count of characters before `stop` or the NUL, whichever comes first.
int32_t length_before(const char* text, char stop) {
    int32_t length = 0;
    while (text[length] != stop && text[length] != '\0') {
        ++length;
    }
    return length;
}

// Steps over `expected` if it is next.
bool skip(const char*& format, char expected) {
    if (*format != expected) {
        return false;
    }
    ++format;
    return true;
}

// Steps over any number of digits; their value wraps modulo 2^32.
int32_t read_decimal(const char*& format) {
    Word value = 0;
    for (; *format >= '0' && *format <= '9'; ++format) {
        value = value * 10 + (*format - '0');
    }
    return static_cast<int32_t>(value);
}

// Steps over all that stands between a '%' and its conversion character.
Layout read_layout(const char*& format) {
    skip(format, 'l');
    const bool left_adjust = skip(format, '-');
    const char pad_char = skip(format, '0') ? '0' : ' ';
    const int32_t width = read_decimal(format);
    if (skip(format, '.')) {
        read_decimal(format);
    }
    return {left_adjust, pad_char, width};
}

// 0 for a conversion character that asks for no number.
Word base_of(char conversion) {
    switch (conversion) {
    case 'b':
        return 2;
    case 'o':
    case 'O':
        return 8;
    case 'd':
    case 'D':
    case 'u':
    case 'U':
        return 10;
    case 'x':
    case 'X':
        return 16;
    default:
        return 0;
    }
}

void send_number(FieldBuffer& field, char conversion, Word word, Layout layout) {
    // The longest number is far shorter than the buffer, so only the width can overrun it.
    require_within_limit(layout.width);
    const bool is_signed = conversion == 'd' || conversion == 'D';
    const bool negative = is_signed && static_cast<int32_t>(word) < 0;
    const int32_t length =
        print_number(field, negative ? -word : word, base_of(conversion), negative, layout.width,
                     layout.left_adjust, layout.pad_char, conversion == 'X');
    console_write(field, length);
}

void send_text(FieldBuffer& field, const char* text, int32_t text_length, Layout layout) {
    const int32_t length = layout.width > text_length ? layout.width : text_length;
    require_within_limit(length);
    const int32_t pads_before = layout.left_adjust ? 0 : length - text_length;
    for (int32_t i = 0; i < length; ++i) {
        const int32_t in_text = i - pads_before;
        field[i] = in_text >= 0 && in_text < text_length ? text[in_text] : ' ';
    }
    console_write(field, length);
}

}  // namespace

void lp_Print(const char* format, const Word* args) {
    FieldBuffer field;
    for (;;) {
        const int32_t run_length = length_before(format, '%');
        require_within_limit(run_length);
        console_write(format, run_length);
        format += run_length;
        if (!skip(format, '%')) {
            break;
        }

        const Layout layout = read_layout(format);
        const char conversion = *format;
        if (conversion == '\0') {
            continue;  // The format ends inside the conversion, which is dropped.
        }
        if (base_of(conversion) != 0) {
            send_number(field, conversion, *args++, layout);
        } else if (conversion == 'c') {
            const auto character = static_cast<char>(*args++);
            send_text(field, &character, 1, layout);
        } else if (conversion == 's') {
            const char* text = memory_at<const char>(*args++);
            send_text(field, text, length_before(text, '\0'), layout);
        } else {
            console_write(format, 1);
        }
        ++format;
    }
    console_write("", 1);  // A lone NUL closes every format.
}

}  // namespace kestrim
