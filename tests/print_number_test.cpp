#include "console/print_number.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrim {
namespace {

TEST(PrintNumber, LaysOutAFieldAndTouchesNothingBehindIt) {
    const struct {
        std::string field;
        uint32_t value;
        uint32_t base = 10;
        bool negative = false;
        int32_t width = 0;
        bool left_adjust = false;
        char pad_char = ' ';
        bool upper_case = false;
    } cases[] = {
        {.field = "0", .value = 0},
        {.field = "-0", .value = 0, .negative = true},
        {.field = "000", .value = 0, .width = 3, .pad_char = '0'},
        {.field = "****42", .value = 42, .width = 6, .pad_char = '*'},
        {.field = "42    ", .value = 42, .width = 6, .left_adjust = true, .pad_char = '0'},
        {.field = "   -42", .value = 42, .negative = true, .width = 6},
        {.field = "-042", .value = 42, .negative = true, .width = 4, .pad_char = '0'},
        {.field = "-42", .value = 42, .negative = true, .width = 3, .pad_char = '0'},
        {"-42   ", 42, 10, true, 6, true, '0'},
        {.field = "123", .value = 123, .width = 2},
        {.field = "-123", .value = 123, .negative = true, .width = INT32_MIN, .pad_char = '0'},
        {.field = "-2147483648", .value = 1U << 31, .negative = true},
        {.field = "-" + std::string(32, '1'), .value = ~0U, .base = 2, .negative = true},
        {.field = "37777777777", .value = ~0U, .base = 8},
        {.field = "9abcdef0", .value = 0x9ABCDEF0, .base = 16},
        {.field = "9ABCDEF0", .value = 0x9ABCDEF0, .base = 16, .upper_case = true},
        {"-" + std::string(254, '0') + "7", 7, 10, true, 256, false, '0'},
    };
    for (const auto& row : cases) {
        std::string buffer(row.field.size() + 4, '#');
        const int32_t length =
            print_number(buffer.data(), row.value, row.base, row.negative, row.width,
                         row.left_adjust, row.pad_char, row.upper_case);
        EXPECT_EQ(buffer, row.field + "####");
        EXPECT_EQ(length, row.field.size()) << row.field;
    }
}

}  // namespace
}  // namespace kestrim
