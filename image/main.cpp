// kestrim-image: packs a raw kernel with the loader.
#include <elf.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstring>
#include <iostream>

#include "boot/payload_format.h"
#include "image/compress.h"
#include "image/elf_file.h"
#include "image/files.h"
#include "image/link.h"

namespace kestrim {
namespace {

constexpr auto raw_name = "loader.bin";
constexpr auto elf_name = "loader.elf";

// Such as "24,772,608 bytes".
std::string in_bytes(size_t count) {
    std::string text = std::to_string(count);
    for (size_t end = text.size(); end > 3; end -= 3) {
        text.insert(end - 3, ",");
    }
    return text + (count == 1 ? " byte" : " bytes");
}

// A path may hold line ends, or codes that a terminal would obey.
std::string as_one_line(std::string text) {
    std::ranges::replace_if(
        text, [](unsigned char character) { return std::iscntrl(character) != 0; }, '?');
    return text;
}

Bytes read_kernel(const fs::path& path) {
    Bytes kernel = read_file(path, max_kernel_size + 1);
    // These four bytes are no MIPS32 instruction, so no raw kernel begins with them.
    if (kernel.size() >= SELFMAG && std::memcmp(kernel.data(), ELFMAG, SELFMAG) == 0) {
        throw FileError(path,
                        "is an ELF file, not a raw kernel; make it raw with "
                        "'mips-linux-gnu-objcopy -O binary ELF RAW'");
    }
    if (kernel.empty() || kernel.size() > max_kernel_size) {
        throw FileError(path, (kernel.empty() ? "is empty" : "is too large") +
                                  ("; a kernel has 1 to " + in_bytes(max_kernel_size)));
    }
    return kernel;
}

void require_kernel_apart(const fs::path& kernel_path, const fs::path& folder) {
    for (const fs::path& output : {folder / raw_name, folder / elf_name}) {
        if (would_replace(output, kernel_path)) {
            throw FileError(kernel_path, "is the same file as the output " + output.string() +
                                             "; choose another folder");
        }
    }
}

// `startup` copies whole cache lines from the load address to the link address.
void require_room_to_move(const Bytes& image, const fs::path& kernel_path) {
    constexpr Word room = link_address - load_address;
    if (round_up(image.size(), cache_line) > room) {
        throw FileError(kernel_path, "makes an image of " + in_bytes(image.size()) +
                                         ", which would overlap its own copy; the limit is " +
                                         in_bytes(room));
    }
}

// From physical address 0 to the end of the decoder workspace.
size_t ram_needed(const Bytes& image) {
    return link_address - kseg0 + round_up(image.size(), cache_line) + sizeof(StateArea) +
           stack_size + sizeof(Word) * workspace_cells(payload_lc, payload_lp);
}

void make_image(const fs::path& kernel_path, const fs::path& folder) {
    require_kernel_apart(kernel_path, folder);
    const Bytes kernel = read_kernel(kernel_path);
    const Bytes payload = compress(kernel);
    const Bytes linked = link_loader(payload);
    const Bytes image = extract_segment(linked).bytes;
    require_room_to_move(image, kernel_path);
    const Bytes elf_file = wrap_as_elf(image);
    write_all_or_none(folder, {{raw_name, image}, {elf_name, elf_file}});

    std::cout << "Raw image:  " << as_one_line(folder / raw_name) << '\n'
              << "ELF file:   " << as_one_line(folder / elf_name) << '\n'
              << "Kernel:     " << in_bytes(kernel.size()) << '\n'
              << "Image:      " << in_bytes(image.size()) << '\n'
              << "RAM needed: " << in_bytes(ram_needed(image)) << '\n';
}

}  // namespace
}  // namespace kestrim

int main(int argc, char** argv) try {
    std::string kernel;
    std::string folder;
    CLI::App app("Packs a kernel with the Kestrim loader into a boot image.", "kestrim-image");
    app.add_option("KERNEL", kernel, "A raw big-endian MIPS kernel")->required()->type_name("FILE");
    app.add_option("-o,--output", folder, "The folder for loader.bin and loader.elf")
        ->required()
        ->type_name("DIR");
    CLI11_PARSE(app, argc, argv);

    std::signal(SIGXFSZ, SIG_IGN);  // A limit on file size is then an error like a full disk.
    std::signal(SIGCHLD, SIG_DFL);  // Inherited as ignored, it would lose us the linker's status.
    kestrim::make_image(kernel, folder);
    return EXIT_SUCCESS;
} catch (const std::exception& error) {
    std::cerr << "kestrim-image: " << kestrim::as_one_line(error.what()) << '\n';
    return EXIT_FAILURE;
}
