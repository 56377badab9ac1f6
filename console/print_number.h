#pragma once

#include <stdint.h>

namespace kestrim {

// Writes `value` into `buf` as one field of at least `width` characters, with no NUL behind it, and
// gives the field's length. `base` is 2, 8, 10 or 16. A signed number comes as its magnitude and
// `negative`. A left-adjusted field is filled with spaces whatever `pad_char` is.
int32_t print_number(char* buf, uint32_t value, uint32_t base, bool negative, int32_t width,
                     bool left_adjust, char pad_char, bool upper_case);

}  // namespace kestrim
