// Any bytes as the payload. The sanitizers watch the bounds, and liblzma the result.
#include <algorithm>
#include <cstdlib>

#include "boot/payload.h"
#include "tests/host/recording_platform.h"
#include "tests/support/liblzma.h"

namespace kestrim {
namespace {

void require(bool holds, const char* fault) {
    if (!holds) {
        std::fprintf(stderr, "%s\n", fault);
        std::abort();
    }
}

void check(Bytes payload) {
    const RecordingPlatform platform(payload);
    const bool accepted = read_stream_header() == payload_ok && decode_payload() == payload_ok;

    const std::span kernel = platform.kernel.bytes;
    if (kernel.empty()) {
        return require(!accepted, "a size outside the limits was accepted");
    }

    // liblzma would allocate any dictionary that the header names. One as large as the kernel
    // accepts all that another would.
    std::copy_n(&payload[5], 4, &payload[1]);
    const liblzma::Decoded second_opinion = liblzma::decode(payload, kernel.size());
    require(accepted || !second_opinion.accepted, "liblzma accepts what we refuse");

    // We are never the stricter, so even before a fault we have decoded at least as far.
    require(std::ranges::equal(second_opinion.output, kernel.first(second_opinion.output.size())),
            "liblzma gives other bytes");
}

}  // namespace
}  // namespace kestrim

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kestrim::check({data, data + size});
    return 0;
}
