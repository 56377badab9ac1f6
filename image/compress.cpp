#include "image/compress.h"

#include <LzmaEnc.h>
#include <endian.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "boot/payload_format.h"

namespace kestrim {
namespace {

CLzmaEncProps encoder_settings() {
    CLzmaEncProps settings;
    LzmaEncProps_Init(&settings);
    settings.lc = payload_lc;
    settings.lp = payload_lp;
    settings.pb = payload_pb;
    settings.dictSize = payload_dictionary_size;
    // A kernel is packed once and flash is scarce, so search hard.
    settings.fb = 128;  // a longer match is taken at once; on MIPS code this beats the maximum
    settings.mc = 512;  // candidates tried at each position
    return settings;
}

}  // namespace

Bytes compress(const Bytes& kernel) {
    const CLzmaEncProps settings = encoder_settings();
    ISzAlloc heap{.Alloc = [](void*, size_t size) { return std::malloc(size); },
                  .Free = [](void*, void* block) { std::free(block); }};

    // Ample room even for a kernel that does not compress.
    size_t data_size = kernel.size() + kernel.size() / 3 + 128;
    Bytes payload(stream_header_size + data_size);

    // The encoder writes the header's properties and dictionary size; the kernel's size is ours.
    size_t properties_size = LZMA_PROPS_SIZE;
    const uint64_t kernel_size = htole64(kernel.size());
    std::memcpy(&payload[LZMA_PROPS_SIZE], &kernel_size, sizeof kernel_size);
    const SRes result = LzmaEncode(&payload[stream_header_size], &data_size, kernel.data(),
                                   kernel.size(), &settings, payload.data(), &properties_size,
                                   /*writeEndMark=*/0, nullptr, &heap, &heap);
    if (result != SZ_OK) {
        throw std::runtime_error("the LZMA encoder failed with error " + std::to_string(result));
    }
    payload.resize(stream_header_size + data_size);
    return payload;
}

}  // namespace kestrim
