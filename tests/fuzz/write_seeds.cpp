// Writes the sound payloads from which the fuzzer sets out. Usage: write_seeds FOLDER
#include "image/files.h"
#include "tests/support/liblzma.h"
#include "tests/support/stream_writer.h"

// Expects the folder as its sole argument and creates it if needed. Seeds are named by their place
// in the array, seed-0 to seed-6.
int main(int argc, char** argv) {
    using namespace kestrim;
    if (argc != 2) {
        return EXIT_FAILURE;
    }
    // The first hand-made stream fills its declared size exactly, 3 + 20 + 1 + 9 = 33; the second
    // ends by marker after 286 of 1,000 bytes.
    const Bytes seeds[] = {
        liblzma::encode(Bytes(1), usual_properties),
        liblzma::encode(Bytes(5'000), 0),
        liblzma::encode(noise(40), 0x5D, true),
        liblzma::encode(compressible(100), usual_properties, true),
        liblzma::encode(compressible(1'000), usual_properties),
        StreamWriter().literals("abc").match(3, 20).short_repeat().repeat(2, 9).payload(33),
        StreamWriter().literals("a").match(1, 273).match(200, 12).end_marker(7).payload(1'000),
    };
    fs::create_directories(argv[1]);
    for (size_t i = 0; i < std::size(seeds); ++i) {
        write_file(fs::path(argv[1]) / ("seed-" + std::to_string(i)), seeds[i]);
    }
}
