// Boots a real image on the emulated board and holds what it measures against the budgets. All
// figures are counts, so they repeat exactly. Usage: bench KERNEL
#include <algorithm>
#include <iostream>

#include "board/board.h"
#include "tests/support/images.h"
#include "tests/support/liblzma.h"

namespace kestrim {
namespace {

struct Figure {
    const char* name;
    int decimals;
    double measured;
    double budget;
    double aim;
};

struct BootCost {
    uint64_t instructions;
    Word stack_depth;
};

BootCost boot(const Image& image, const Bytes& kernel) {
    Board board;
    board.load(load_address, image.raw);

    // By the stack pointer, since a frame counts in full whether or not it is written. Right behind
    // a `lui $sp` it holds only half an address.
    constexpr Word lui_sp = 0x3C1D;
    Address lowest = image.stack_top();
    board.set_reg(UC_MIPS_REG_SP, lowest);
    board.watch_instructions([&](Address address) {
        if (board.word_at(address - 4) >> 16 != lui_sp) {
            lowest = std::min(lowest, board.reg(UC_MIPS_REG_SP));
        }
    });

    if (board.run(load_address, Board::longest_boot) != Stop::kernel_entered ||
        !std::ranges::equal(board.ram(load_address, kernel.size()), kernel)) {
        throw std::runtime_error("the image did not boot its kernel");
    }
    return {board.instructions(), image.stack_top() - lowest};
}

double ratio(uint64_t dividend, uint64_t divisor) {
    return static_cast<double>(dividend) / static_cast<double>(divisor);
}

bool within_budgets(const Bytes& kernel) {
    const Image image = pack(kernel);
    const BootCost cost = boot(image, kernel);
    const size_t rival = liblzma::encode(kernel, 0x6D).size();
    const Figure figures[] = {
        {"instructions per kernel byte", 2, ratio(cost.instructions, kernel.size()), 78, 70},
        {"code and read-only data, bytes", 0, static_cast<double>(payload_offset()), 7168, 5644},
        {"deepest stack use, bytes", 0, static_cast<double>(cost.stack_depth), 512, 480},
        {"payload size against liblzma -9e", 4, ratio(image.payload().size(), rival), 1.002, 1},
    };

    std::printf("A kernel of %zu bytes in an image of %zu bytes\n\n", kernel.size(),
                image.raw.size());
    std::printf("%-34s %9s %9s %9s\n", "figure", "measured", "budget", "aim");
    bool all_within = true;
    for (const auto& [name, decimals, measured, budget, aim] : figures) {
        const bool within = measured <= budget;
        std::printf("%-34s %9.*f %9g %9g%s\n", name, decimals, measured, budget, aim,
                    within ? "" : "  OVER BUDGET");
        all_within = all_within && within;
    }
    return all_within;
}

}  // namespace
}  // namespace kestrim

int main(int argc, char** argv) try {
    if (argc != 2) {
        throw std::runtime_error("usage: bench KERNEL");
    }
    return kestrim::within_budgets(kestrim::read_file(argv[1])) ? EXIT_SUCCESS : EXIT_FAILURE;
} catch (const std::exception& error) {
    std::cerr << "bench: " << error.what() << '\n';
    return EXIT_FAILURE;
}
