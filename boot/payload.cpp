#include "boot/payload.h"

#include "boot/lzma_decoder.h"
#include "boot/payload_format.h"
#include "platform.h"

namespace kestrim {
namespace {

// Has no bound of its own: the caller knows that a byte is left.
uint8_t payload_next_byte() {
    StateArea& state = state_area();
    --state.payload_left;
    return *memory_at<const uint8_t>(state.payload_cursor++);
}

Word next_little_endian_word() {
    Word word = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        word |= Word{payload_next_byte()} << shift;
    }
    return word;
}

}  // namespace

payload_status read_stream_header() {
    StateArea& state = state_area();
    state.payload_cursor = payload_start();
    state.payload_left = image_end() - payload_start();
    if (state.payload_left < stream_header_size) {
        return payload_bad_properties;
    }

    const Word properties = payload_next_byte();
    next_little_endian_word();  // The dictionary size: the kernel itself is our dictionary.
    state.kernel_size = next_little_endian_word();
    next_little_endian_word();  // The size's high half.

    const bool kernel_fits = state.kernel_size != 0 && state.kernel_size <= max_kernel_size;
    if (properties >= pb_values * lp_values * lc_values || !kernel_fits) {
        return payload_bad_properties;
    }
    state.lzma_pb = properties / lc_values / lp_values;
    state.lzma_lp = properties / lc_values % lp_values;
    state.lzma_lc = properties % lc_values;
    return payload_ok;
}

payload_status decode_payload() {
    StateArea& state = state_area();
    state.lzma_probs = stack_top();
    const bool decoded = decode_lzma({
        .lc = state.lzma_lc,
        .lp = state.lzma_lp,
        .pb = state.lzma_pb,
        .workspace = memory_at<Word>(stack_top()),
        .input = memory_at<const uint8_t>(state.payload_cursor),
        .input_size = state.payload_left,
        .output = memory_at<uint8_t>(load_address),
        .output_size = state.kernel_size,
    });
    return decoded ? payload_ok : payload_data_error;
}

}  // namespace kestrim
