// Operation codes of the MIPS32 CACHE instruction, for C++ and assembly alike. Both act on the line
// of one address in a primary cache, and do nothing if the cache does not hold that line.
#pragma once

#define ICACHE_HIT_INVALIDATE 0x10
#define DCACHE_HIT_WRITEBACK_INVALIDATE 0x15
