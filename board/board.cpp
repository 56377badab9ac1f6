#include "board/board.h"

#include <endian.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/uart.h"

namespace kestrim {
namespace {

constexpr Word instruction_size = 4;
constexpr Word branch_to_itself = 0x1000FFFF;
constexpr Word uart_page_size = 0x1000;

void check(uc_err result) {
    if (result != UC_ERR_OK) {
        throw std::runtime_error(std::string("the emulator stopped: ") + uc_strerror(result));
    }
}

Board& board_of(void* user_data) {
    return *static_cast<Board*>(user_data);
}

}  // namespace

Board::Board(uc_cpu_mips32 core) {
    uc_engine* engine = nullptr;
    check(
        uc_open(UC_ARCH_MIPS, static_cast<uc_mode>(UC_MODE_MIPS32 | UC_MODE_BIG_ENDIAN), &engine));
    engine_.reset(engine);
    check(uc_ctl_set_cpu_model(engine, core));

    // Both are mapped at their physical addresses; the core itself translates KSEG0 and KSEG1.
    check(uc_mem_map_ptr(engine, 0, ram_size, UC_PROT_ALL, ram_.data()));
    const auto on_read = [](uc_engine*, uint64_t offset, unsigned size, void* board) -> uint64_t {
        return board_of(board).read_uart(offset, size);
    };
    const auto on_write = [](uc_engine*, uint64_t offset, unsigned size, uint64_t value,
                             void* board) { board_of(board).write_uart(offset, size, value); };
    check(uc_mmio_map(engine, uart_base, uart_page_size, on_read, this, on_write, this));

    const auto on_block = [](uc_engine*, uint64_t address, uint32_t size, void* board) {
        board_of(board).enter_block(address, size);
    };
    add_hook(UC_HOOK_BLOCK, +on_block);
}

std::span<uint8_t> Board::ram(Address address, size_t size) {
    const size_t offset = address - kseg0;
    if (offset + size > ram_size) {
        throw std::out_of_range("the board has no RAM there");
    }
    return {ram_.data() + offset, size};
}

void Board::load(Address address, const Bytes& bytes) {
    std::ranges::copy(bytes, ram(address, bytes.size()).begin());
}

Word Board::word_at(Address address) {
    Word word = 0;
    std::memcpy(&word, ram(address, sizeof word).data(), sizeof word);
    return be32toh(word);
}

Word Board::reg(int name) {
    Word value = 0;
    check(uc_reg_read(engine_.get(), name, &value));
    return value;
}

void Board::set_reg(int name, Word value) {
    check(uc_reg_write(engine_.get(), name, &value));
}

void Board::watch_instructions(InstructionObserver observer) {
    instruction_observer_ = std::move(observer);
    const auto on_code = [](uc_engine*, uint64_t address, uint32_t, void* board) {
        board_of(board).instruction_observer_(address);
    };
    add_hook(UC_HOOK_CODE, +on_code);
}

void Board::watch_accesses(AccessObserver observer) {
    access_observer_ = std::move(observer);
    const auto on_access = [](uc_engine*, uc_mem_type type, uint64_t address, int size, int64_t,
                              void* board) {
        board_of(board).access_observer_(type == UC_MEM_WRITE, address, size);
    };
    add_hook(UC_HOOK_MEM_READ | UC_HOOK_MEM_WRITE, +on_access);
}

Stop Board::run(Address entry, uint64_t limit) {
    instructions_ = 0;
    limit_ = limit;
    last_block_ = 0;
    stop_ = Stop::out_of_instructions;
    check(uc_emu_start(engine_.get(), entry, 0, 0, 0));
    return stop_;
}

template <typename Callback>
void Board::add_hook(int type, Callback* callback) {
    uc_hook hook = 0;  // A range that ends before it begins stands for all addresses.
    check(uc_hook_add(engine_.get(), &hook, type, reinterpret_cast<void*>(callback), this, 1, 0));
}

// A block is a run of instructions that ends with a branch and its delay slot.
void Board::enter_block(Address address, Word size) {
    const bool in_ram = address - kseg0 < ram_size;
    if (address == load_address && instructions_ != 0 && address != last_block_) {
        stop_ = Stop::kernel_entered;
    } else if (address == last_block_ && in_ram && word_at(address) == branch_to_itself) {
        stop_ = Stop::halted;
    } else if (instructions_ < limit_) {
        instructions_ += size / instruction_size;
        last_block_ = address;
        return;
    }
    uc_emu_stop(engine_.get());
}

// A character keeps the UART busy for one read of the line status. Whatever is written to it while
// it is busy, or not as a whole word, is lost.
Word Board::read_uart(Word offset, Word size) {
    if (offset != uart_lsr_offset || size != sizeof(Word)) {
        return 0;
    }
    return std::exchange(uart_busy_, false) ? 0 : uart_thr_empty;
}

void Board::write_uart(Word offset, Word size, Word value) {
    if (offset == uart_thr_offset && size == sizeof(Word) && !std::exchange(uart_busy_, true)) {
        console_ += static_cast<char>(value);
    }
}

}  // namespace kestrim
