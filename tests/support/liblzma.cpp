#include "tests/support/liblzma.h"

#include <lzma.h>

#include <memory>
#include <stdexcept>

#include "tests/support/stream_writer.h"

namespace kestrim::liblzma {

Bytes encode(const Bytes& kernel, uint8_t properties, bool end_marker) {
    lzma_options_lzma options{};
    lzma_lzma_preset(&options, 9 | LZMA_PRESET_EXTREME);
    options.dict_size = 1 << 23;
    options.lc = properties % 9;
    options.lp = properties / 9 % 5;
    options.pb = properties / 45;
    options.ext_flags = end_marker ? LZMA_LZMA1EXT_ALLOW_EOPM : 0;
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

    Bytes data(2 * kernel.size() + 64);
    size_t size = 0;
    if (lzma_raw_buffer_encode(filters, nullptr, kernel.data(), kernel.size(), data.data(), &size,
                               data.size()) != LZMA_OK) {
        throw std::runtime_error("liblzma could not encode");
    }
    data.resize(size);
    return with_header(data, kernel.size(), properties, options.dict_size);
}

Decoded decode(const Bytes& payload, size_t room) {
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_alone_decoder(&stream, UINT64_MAX) != LZMA_OK) {
        throw std::runtime_error("liblzma could not start its decoder");
    }
    const std::unique_ptr<uint8_t[]> output(new uint8_t[room]);
    stream.next_in = payload.data();
    stream.avail_in = payload.size();
    stream.next_out = output.get();
    stream.avail_out = room;
    const bool accepted = lzma_code(&stream, LZMA_FINISH) == LZMA_STREAM_END;
    Decoded decoded{accepted, Bytes(output.get(), stream.next_out), stream.total_in};
    lzma_end(&stream);
    return decoded;
}

}  // namespace kestrim::liblzma
