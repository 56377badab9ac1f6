// A board and its boot monitor, over the Unicorn emulator: a big-endian MIPS32 core without caches,
// 64 MiB of RAM and the UART.
#pragma once

#include <unicorn/unicorn.h>

#include <functional>
#include <memory>
#include <span>
#include <string>

#include "image/bytes.h"
#include "start/memory_map.h"

namespace kestrim {

enum class Stop {
    kernel_entered,  // control came to the load address from elsewhere; nothing there has run
    halted,          // a branch to itself
    out_of_instructions,
};

class Board {
public:
    static constexpr Word ram_size = 64 << 20;

    // Far more than the slowest payload needs to yield the largest kernel.
    static constexpr uint64_t longest_boot = uint64_t{400} * max_kernel_size;

    explicit Board(uc_cpu_mips32 core = UC_CPU_MIPS32_24KC);
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // RAM by its KSEG0 address. Throws if the range is not all RAM.
    std::span<uint8_t> ram(Address address, size_t size);
    void load(Address address, const Bytes& bytes);
    Word word_at(Address address);

    // A general register, by its UC_MIPS_REG_ name.
    Word reg(int name);
    void set_reg(int name, Word value);

    // Observers for the runs to come; set them before the first. Each slows the emulation.
    using InstructionObserver = std::function<void(Address address)>;
    using AccessObserver = std::function<void(bool is_write, Address address, Word size)>;
    void watch_instructions(InstructionObserver observer);
    void watch_accesses(AccessObserver observer);

    // Runs from `entry` for at most about `limit` instructions. Throws if the processor faults.
    Stop run(Address entry, uint64_t limit);

    [[nodiscard]] uint64_t instructions() const { return instructions_; }  // of the last run
    [[nodiscard]] const std::string& console() const { return console_; }

private:
    template <typename Callback>
    void add_hook(int type, Callback* callback);
    void enter_block(Address address, Word size);
    Word read_uart(Word offset, Word size);
    void write_uart(Word offset, Word size, Word value);

    Bytes ram_ = Bytes(ram_size);
    std::unique_ptr<uc_engine, uc_err (*)(uc_engine*)> engine_{nullptr, uc_close};
    InstructionObserver instruction_observer_;
    AccessObserver access_observer_;

    uint64_t instructions_ = 0;
    uint64_t limit_ = 0;
    Address last_block_ = 0;
    Stop stop_ = Stop::out_of_instructions;

    std::string console_;
    bool uart_busy_ = false;
};

}  // namespace kestrim
