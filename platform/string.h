// The target has no C library, but the LZMA SDK includes <string.h>. Only its streaming code calls
// memcpy, and the link drops that code, so this is declared and never defined.
#pragma once

#include <stddef.h>

extern "C" void* memcpy(void* destination, const void* source, size_t size);
