// kestrim-board: boots an image on the emulated board and shows the serial console.
#include <CLI/CLI.hpp>
#include <iostream>

#include "board/board.h"
#include "image/elf_file.h"
#include "image/files.h"

namespace kestrim {
namespace {

constexpr uint64_t sample_kernel_limit = 1'000'000;

// What a boot monitor might pass: a count of arguments, two addresses and the size of RAM.
void pass_arguments(Board& board) {
    board.set_reg(UC_MIPS_REG_A0, 2);
    board.set_reg(UC_MIPS_REG_A1, 0x80001000);
    board.set_reg(UC_MIPS_REG_A2, 0x80002000);
    board.set_reg(UC_MIPS_REG_A3, Board::ram_size);
}

// Shows what the run sent to the console, also when it ends in a fault.
Stop run_and_show(Board& board, Address entry, uint64_t limit) {
    const size_t shown = board.console().size();
    const auto show = [&] { std::cout << board.console().substr(shown) << std::flush; };
    try {
        const Stop stop = board.run(entry, limit);
        show();
        return stop;
    } catch (...) {
        show();
        throw;
    }
}

void boot(const fs::path& file, bool run_kernel) {
    const Segment image = extract_segment(read_file(file));
    Board board;
    board.load(image.address, image.bytes);
    pass_arguments(board);

    const Stop stop = run_and_show(board, image.entry, Board::longest_boot);
    if (stop != Stop::kernel_entered) {
        throw FileError(file, "the kernel was not entered");
    }
    const uint64_t instructions = board.instructions();
    if (run_kernel) {
        run_and_show(board, load_address, sample_kernel_limit);
    }
    std::cout << "The kernel was entered after " << instructions << " instructions.\n";
}

}  // namespace
}  // namespace kestrim

int main(int argc, char** argv) try {
    std::string file;
    bool run_kernel = false;
    CLI::App app("Boots an image on the emulated board, up to the kernel's first instruction.");
    app.add_option("ELF", file, "A loader.elf from kestrim-image")->required();
    app.add_flag("--run-kernel", run_kernel, "Let the sample kernel run until it stops");
    CLI11_PARSE(app, argc, argv);

    kestrim::boot(file, run_kernel);
    return EXIT_SUCCESS;
} catch (const std::exception& error) {
    std::cerr << "kestrim-board: " << error.what() << '\n';
    return EXIT_FAILURE;
}
