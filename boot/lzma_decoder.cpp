// The SDK's public entry points judge streams more strictly than the loader may (the first start
// byte, the dictionary size, the range code at an end marker) and bring 3 KB of streaming code. So
// we include its source and drive the private inner loop, LzmaDec_DecodeReal, ourselves.
#include "boot/lzma_decoder.h"

#include "boot/payload_format.h"

#include <7zVersion.h>
#if MY_VER_MAJOR != 9 || MY_VER_MINOR != 22
#error \
    "This adapter relies on the inner workings of LZMA SDK 9.22. Review it for any other version."
#endif

#define _LZMA_PROB32  // NOLINT(bugprone-reserved-identifier): the SDK's switch for 32-bit cells
#include <LzmaDec.c>  // NOLINT(bugprone-suspicious-include)

namespace kestrim {
namespace {

static_assert(workspace_cells(1, 2) == LZMA_BASE_SIZE + (LZMA_LIT_SIZE << 3));

// The inner loop looks at its input limit only between symbols. From there it may take one byte
// that the symbol before still owed, and this many for the next symbol.
constexpr ptrdiff_t symbol_bytes = LZMA_REQUIRED_INPUT_MAX;

// The end of the input, with room behind it for one whole symbol to run over.
using PaddedTail = Byte[symbol_bytes + 1 + symbol_bytes];

void start(CLzmaDec& decoder, const LzmaJob& job) {
    decoder.prop.lc = job.lc;
    decoder.prop.lp = job.lp;
    decoder.prop.pb = job.pb;
    decoder.probs = job.workspace;
    decoder.dic = job.output;
    // The output is no ring buffer. With a size that cannot be reached, the code that would wrap a
    // match round is compiled away; the limit given to the inner loop is what bounds the writes.
    decoder.dicBufSize = SIZE_MAX;
    LzmaDec_Init(&decoder);
    LzmaDec_InitStateReal(&decoder);
    LzmaDec_InitRc(&decoder, job.input);
    decoder.buf = job.input + RC_INIT_SIZE;
}

// Has the decoder go on in a copy of its last input bytes, and gives the end of that copy.
const Byte* move_to_tail(CLzmaDec& decoder, const Byte* end, PaddedTail& tail) {
    const size_t left = end - decoder.buf;
    for (size_t i = 0; i < sizeof tail; ++i) {
        tail[i] = i < left ? decoder.buf[i] : 0;
    }
    decoder.buf = tail;
    return tail + left;
}

}  // namespace

// Flattened into one function, the decoder's state lives in registers and its constants fold.
[[gnu::flatten]] bool decode_lzma(const LzmaJob& job) {
    if (job.input_size < RC_INIT_SIZE) {
        return false;
    }
    CLzmaDec decoder;
    start(decoder, job);

    // At most two rounds: in place while no symbol can overrun the input, then over the tail, where
    // a byte taken from the padding shows that the input was too short.
    PaddedTail tail;
    const Byte* end = job.input + job.input_size;
    for (;;) {
        const bool in_place = end - decoder.buf > symbol_bytes;
        if (!in_place) {
            end = move_to_tail(decoder, end, tail);
        }
        // Symbols can cost less than a byte, so the tail's round goes on at `end` itself.
        const Byte* limit = in_place ? end - symbol_bytes : end + 1;
        if (LzmaDec_DecodeReal(&decoder, job.output_size, limit) != SZ_OK || decoder.buf > end) {
            return false;
        }
        const bool end_marker = decoder.remainLen >= kMatchSpecLenStart;
        if (end_marker || decoder.dicPos == job.output_size) {
            return decoder.dicPos != 0;  // An end marker alone is no kernel.
        }
    }
}

}  // namespace kestrim
