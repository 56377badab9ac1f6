#include "image/link.h"

#include "image/process.h"

namespace kestrim {

// From loader_files.S.
extern "C" const uint8_t loader_object_begin[], loader_object_end[];
extern "C" const uint8_t loader_script_begin[], loader_script_end[];

Bytes link_loader(const Bytes& payload) {
    const TemporaryFolder folder;
    write_file(folder / "loader.o", {loader_object_begin, loader_object_end});
    write_file(folder / "loader.ld", {loader_script_begin, loader_script_end});
    write_file(folder / "payload.lzma", payload);

    const std::string linker = "mips-linux-gnu-ld";
    const ProcessResult link = run_process({linker, "-T", "loader.ld", "--gc-sections", "loader.o",
                                            "-b", "binary", "payload.lzma", "-o", "linked.elf"},
                                           folder);
    if (link.status != 0) {
        const std::string first_line = link.errors.substr(0, link.errors.find('\n'));
        throw FileError(linker, "failed with status " + std::to_string(link.status) +
                                    (first_line.empty() ? "" : ": " + first_line));
    }
    return read_file(folder / "linked.elf");
}

}  // namespace kestrim
