#include "tests/support/images.h"

#include <fstream>

namespace kestrim {

Bytes Image::payload() const {
    return {raw.data() + payload_offset(), raw.data() + raw.size()};
}

Image pack(const Bytes& kernel) {
    const TemporaryFolder folder;
    write_file(folder / "kernel", kernel);
    const ProcessResult tool = run_process({IMAGE_TOOL, "kernel", "-o", "."}, folder);
    if (tool.status != 0) {
        throw std::runtime_error(tool.errors);
    }
    return {read_file(folder / "loader.bin"), read_file(folder / "loader.elf")};
}

Image pack_to_length(Word modulus, Word remainder) {
    for (size_t size = 1; size < 200; ++size) {
        if (Image image = pack(noise(size)); image.raw.size() % modulus == remainder) {
            return image;
        }
    }
    throw std::runtime_error("no small kernel gives an image of that length");
}

Address loader_symbol(const std::string& name) {
    std::ifstream symbols(TARGET_DIR "/loader.symbols");
    uint64_t address = 0;
    for (std::string type, symbol; symbols >> std::hex >> address >> type >> symbol;) {
        if (symbol == name) {
            return address;
        }
    }
    throw std::runtime_error("the loader has no symbol " + name);
}

}  // namespace kestrim
