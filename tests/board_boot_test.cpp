// Boots the bytes that ship, on the emulated board.
#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <optional>

#include "board/board.h"
#include "tests/support/images.h"
#include "tests/support/transcripts.h"

namespace kestrim {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr Address load = 0x80060000;
constexpr Address link = 0x81800000;
constexpr uint64_t small_boot = 10'000'000;

enum Register : Word { t0 = 8, t3 = 11, t9 = 25, sp = 29, ra = 31 };
enum Cp0 : Word { status = 12, cause = 13, config = 16, watch_lo = 18 };
using Registers = std::array<Word, 32>;

Word reg(Board& board, Word number) {
    return board.reg(UC_MIPS_REG_0 + static_cast<int>(number));
}

Registers registers_of(Board& board) {
    Registers registers{};
    for (Word number = 0; number < registers.size(); ++number) {
        registers[number] = reg(board, number);
    }
    return registers;
}

std::vector<Word> words_at(Board& board, Address address, size_t size) {
    std::vector<Word> words(size);
    for (size_t i = 0; i < size; ++i) {
        words[i] = board.word_at(address + 4 * i);
    }
    return words;
}

bool holds(Board& board, Address address, const Bytes& bytes) {
    return std::ranges::equal(board.ram(address, bytes.size()), bytes);
}

void put_words(Board& board, Address address, const std::vector<Word>& words) {
    Bytes bytes;
    append_big_endian(bytes, words);
    board.load(address, bytes);
}

// Runs one instruction as the boot monitor, from an address of its own below the load address.
void execute(Board& board, Word instruction) {
    static Address address = 0x80010000;
    address += 16;
    put_words(board, address, {instruction, 0x1000FFFF, 0});
    ASSERT_EQ(board.run(address, 10), Stop::halted);
}

void write_cp0(Board& board, Word number, Word value) {
    board.set_reg(UC_MIPS_REG_T0, value);
    execute(board, 0x40800000 | t0 << 16 | number << 11);
}

Word read_cp0(Board& board, Word number) {
    execute(board, 0x40000000 | t0 << 16 | number << 11);
    return reg(board, t0);
}

// The coprocessor 0 register that an instruction writes, if it is an mtc0 with select 0.
std::optional<Word> cp0_written_by(Word instruction) {
    if (instruction >> 21 != 0x204 || (instruction & 7) != 0) {
        return std::nullopt;
    }
    return instruction >> 11 & 31;
}

// What the instructions that the emulator passes over in silence were asked to do.
std::string describe(Board& board, Word instruction) {
    const Word rs = instruction >> 21 & 31;
    const Word rt = instruction >> 16 & 31;
    if (instruction >> 26 == 0x2F) {
        const std::string name = rt == 0x15 ? "dcache " : rt == 0x10 ? "icache " : "other cache ";
        return name + hex(reg(board, rs) + static_cast<int16_t>(instruction));
    }
    if (const auto number = cp0_written_by(instruction)) {
        const bool is_modified = *number == status || *number == config;
        return "cp0 " + std::to_string(*number) + (is_modified ? "" : " = " + hex(reg(board, rt)));
    }
    return instruction == 0x0000000F ? "sync" : instruction == 0x000000C0 ? "ehb" : "";
}

// One boot, from dirty RAM and a telling value in every register, with all that it did.
struct WatchedBoot {
    WatchedBoot(const Bytes& image, Address entry, uc_cpu_mips32 core = UC_CPU_MIPS32_24KC)
        : board(core) {
        std::ranges::fill(board.ram(link, image.size() + 0x10000), 0xDD);
        board.load(entry, image);
        for (int number = 1; number < 32; ++number) {
            board.set_reg(UC_MIPS_REG_0 + number, 0xC0DE0000 + 0x101 * number);
        }
        at_entry = registers_of(board);

        const Address boot_main = loader_symbol("boot_main");
        const Address state_area = Image{image, {}}.state_area();
        board.watch_instructions([=, this](Address address) {
            const Word instruction = board.word_at(address);
            if (const std::string operation = describe(board, instruction); !operation.empty()) {
                operations.push_back(operation);
            }
            if (instruction == 0x04110001) {  // bal to the instruction behind its delay slot
                behind_bal = address + 8;
            }
            if (address == boot_main) {
                operations.emplace_back("boot_main");
                at_boot_main = registers_of(board);
                state_at_boot_main = words_at(board, state_area, 9);
            }
        });
        board.watch_accesses([this](bool is_write, Address address, Word size) {
            for (Word i = 0; i < size; ++i) {
                (is_write ? written : read).push_back(address + i);
            }
        });
        stop = board.run(entry, small_boot);
    }

    Board board;
    Stop stop;
    std::vector<std::string> operations;
    std::vector<Address> read, written;
    Registers at_entry{}, at_boot_main{};
    std::vector<Word> state_at_boot_main;  // and the word behind it
    Address behind_bal = 0;
};

struct Range {
    Address begin, end;
};

// The first few of `addresses` that lie in none of the ranges.
std::vector<std::string> outside(const std::vector<Address>& addresses,
                                 const std::vector<Range>& ranges) {
    std::vector<std::string> strays;
    for (const Address address : addresses) {
        const auto contains = [&](Range range) {
            return address >= range.begin && address < range.end;
        };
        if (strays.size() < 8 && std::ranges::none_of(ranges, contains)) {
            strays.push_back(hex(address));
        }
    }
    return strays;
}

void add_sweep(std::vector<std::string>& operations, Range range) {
    for (Address line = range.begin; line < range.end; line += 32) {
        operations.insert(operations.end(), {"dcache " + hex(line), "icache " + hex(line)});
    }
}

std::vector<std::string> operations_of_startup(const Image& image, Address entry) {
    std::vector<std::string> operations = {"cp0 18 = 00000000",
                                           "cp0 19 = 00000000",
                                           "cp0 13 = 00000000",
                                           "cp0 12",
                                           "ehb",
                                           "cp0 16",
                                           "cp0 9 = 00000000",
                                           "cp0 11 = 00000000",
                                           "ehb"};
    if (entry != link) {
        add_sweep(operations, {link, image.state_area()});
        operations.emplace_back("sync");
    }
    operations.emplace_back("boot_main");
    return operations;
}

struct Entry {
    const char* name;
    Address address;
    uc_cpu_mips32 core = UC_CPU_MIPS32_24KC;
};

class GoodBoot : public testing::TestWithParam<Entry> {
protected:
    const Address entry = GetParam().address;
    const Bytes kernel = compressible(10'001);
    const Image image = pack(kernel);
    WatchedBoot boot{image.raw, entry, GetParam().core};
};

TEST_P(GoodBoot, PutsTheKernelInPlaceAndCleansTheCaches) {
    EXPECT_EQ(boot.stop, Stop::kernel_entered);
    EXPECT_EQ(boot.board.console(), transcript::good_boot);
    EXPECT_TRUE(holds(boot.board, load, kernel));
    EXPECT_TRUE(holds(boot.board, link, image.raw));

    std::vector<std::string> operations = operations_of_startup(image, entry);
    add_sweep(operations, {load, load + 10'001});
    EXPECT_EQ(boot.operations, operations);

    EXPECT_THAT(boot.state_at_boot_main, ElementsAre(0, 0, 0, 0, 0, 0, 0, 0, 0xDDDDDDDD));
    EXPECT_THAT(words_at(boot.board, image.state_area(), 8),
                ElementsAre(image.payload().size() - 13, link + payload_offset() + 13, 1, 2, 2,
                            image.stack_top(), 10'001, load));
}

TEST_P(GoodBoot, HandsTheBootMonitorsRegistersOn) {
    Registers expected = boot.at_entry;
    expected[sp] = image.stack_top() - 16;
    expected[ra] = boot.behind_bal;
    EXPECT_LT(boot.behind_bal - entry, 0x100);
    for (Word number = 2; number < 32; ++number) {
        if (number < t0 || number > t3) {
            EXPECT_EQ(boot.at_boot_main[number], expected[number]) << "boot_main's $" << number;
        }
    }

    expected[t9] = load;
    for (const Word number :
         {4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23, 25, 26, 27, 28, 29, 30, 31}) {
        EXPECT_EQ(reg(boot.board, number), expected[number]) << "the kernel's $" << number;
    }
}

TEST_P(GoodBoot, StaysWithinItsRegions) {
    const Word copied = entry == link ? 0 : image.state_area() - link;
    const Range kernel_range{load, load + 10'001};
    const Range state_and_stack{image.state_area(), image.stack_top() - 16};
    const Range workspace{image.stack_top(), image.stack_top() + 31'960};
    const Range thr{0xB8020000, 0xB8020004};
    const Range lsr{0xB8020014, 0xB8020018};
    ASSERT_GT(boot.written.size(), kernel.size());
    ASSERT_GT(boot.read.size(), image.payload().size());
    EXPECT_THAT(outside(boot.written,
                        {kernel_range, {link, link + copied}, state_and_stack, workspace, thr}),
                IsEmpty());
    EXPECT_THAT(outside(boot.read, {kernel_range,
                                    {entry, entry + copied},
                                    {link, image.end()},
                                    state_and_stack,
                                    workspace,
                                    lsr}),
                IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(From, GoodBoot,
                         testing::Values(Entry{"TheLoadAddress", load},
                                         Entry{"TheLinkAddress", link},
                                         Entry{"AboveTheLinkAddress", 0x82000004},
                                         Entry{"ARelease1Core", load, UC_CPU_MIPS32_4KC}),
                         [](const auto& row) { return row.param.name; });

TEST(BoardBoot, SetsCoprocessor0UpAndKeepsTheOtherBits) {
    const Image image = pack(bytes_of("k"));
    const struct {
        Word status_before, status_after, k0_before;
    } cases[] = {
        {0x00400004, 0x10400000, 2},
        {0x0040FF1F, 0x1040FF00, 7},
        {0x10000000, 0x10000000, 4},
        {0x0278FF07, 0x1278FF00, 3},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(hex(row.status_before));
        Board board;
        // The emulator ignores writes to many bits, so reading back does not show all of a word.
        std::map<Word, Word> last_written;
        board.watch_instructions([&](Address address) {
            const Word instruction = board.word_at(address);
            if (const auto number = cp0_written_by(instruction)) {
                last_written[*number] = reg(board, instruction >> 16 & 31);
            }
        });
        write_cp0(board, status, row.status_before);
        write_cp0(board, config, row.k0_before);
        write_cp0(board, cause, 0x00800000);
        write_cp0(board, watch_lo, 0x80002000);
        const Word status_held = read_cp0(board, status);
        const Word config_before = read_cp0(board, config);
        ASSERT_EQ(config_before & 7, row.k0_before);

        board.load(load, image.raw);
        ASSERT_EQ(board.run(load, small_boot), Stop::kernel_entered);
        EXPECT_EQ(hex(last_written[status]), hex((status_held & 0xFFFFFFE0) | 0x10000000));
        EXPECT_EQ(hex(last_written[config]), hex((config_before & 0xFFFFFFF8) | 3));
        EXPECT_EQ(read_cp0(board, status), row.status_after);
        EXPECT_EQ(read_cp0(board, config), config_before - row.k0_before + 3);
        EXPECT_EQ(read_cp0(board, cause), 0);
        EXPECT_EQ(read_cp0(board, watch_lo), 0);
    }
}

TEST(BoardBoot, ADamagedPayloadEndsInTheHalt) {
    const Image image = pack(compressible(2'000));
    const struct {
        const char* name;
        size_t offset;
        uint8_t byte;
        std::string console;
    } cases[] = {
        {"property byte 225", 0, 225, transcript::bad_properties},
        {"a size beyond the link address", 8, 2, transcript::bad_properties},
        {"a size beyond the data", 7, 1, transcript::data_error},
        {"a first symbol that is no literal", 14, 0xFF, transcript::data_error},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Bytes damaged = image.raw;
        damaged[payload_offset() + row.offset] = row.byte;
        const WatchedBoot boot(damaged, load);
        EXPECT_EQ(boot.stop, Stop::halted);
        EXPECT_EQ(boot.board.console(), row.console);
        EXPECT_EQ(boot.operations, operations_of_startup(image, load));
    }
}

TEST(BoardBoot, TheStateAreaFollowsTheImageEndWhereverInALineThatFalls) {
    for (const Word bytes_in_last_line : {0, 1, 31}) {
        SCOPED_TRACE(bytes_in_last_line);
        const Image image = pack_to_length(32, bytes_in_last_line);
        WatchedBoot boot(image.raw, load);
        EXPECT_EQ(boot.stop, Stop::kernel_entered);
        EXPECT_TRUE(holds(boot.board, link, image.raw));
        EXPECT_EQ(boot.board.word_at(image.state_area()), image.payload().size() - 13)
            << "payload_left";
        EXPECT_EQ(boot.at_boot_main[sp],
                  image.end() + (32 - bytes_in_last_line) % 32 + 32 + 8192 - 16);
    }
}

TEST(BoardBoot, TheLargestKernelEndsAtTheLinkAddress) {
    const Bytes pattern = noise(4'099);
    Bytes kernel(24'772'608);
    for (size_t i = 0; i < kernel.size(); ++i) {
        kernel[i] = pattern[i % pattern.size()];
    }
    const Image image = pack(kernel);
    Board board;
    board.load(load, image.raw);
    EXPECT_EQ(board.run(load, 20 * kernel.size()), Stop::kernel_entered);
    EXPECT_EQ(board.console(), transcript::good_boot);
    EXPECT_TRUE(holds(board, load, kernel));
    EXPECT_TRUE(holds(board, link, image.raw));
}

TEST(BoardBoot, ConsolePrintfTakesWordsFromRegistersAndThenFromTheStack) {
    constexpr Address format = 0x80001000;
    constexpr Address string = 0x80002000;
    constexpr Address stack = 0x80003000;
    constexpr Address halt = 0x80004000;
    Board board;
    board.load(link, pack(bytes_of("k")).raw);
    board.load(format, bytes_of("%d %04b %-3c|%X %o %4s"));
    board.load(string, bytes_of("six"));
    put_words(board, stack + 16, {0xF4, 8, string});
    put_words(board, halt, {0x1000FFFF, 0});
    for (const auto& [name, value] : std::map<int, Word>{{UC_MIPS_REG_A0, format},
                                                         {UC_MIPS_REG_A1, -1},
                                                         {UC_MIPS_REG_A2, 2},
                                                         {UC_MIPS_REG_A3, '3'},
                                                         {UC_MIPS_REG_SP, stack},
                                                         {UC_MIPS_REG_RA, halt}}) {
        board.set_reg(name, value);
    }
    EXPECT_EQ(board.run(loader_symbol("console_printf"), small_boot), Stop::halted);
    EXPECT_EQ(board.console(), "-1 0010 3  |F4 10  six");
    EXPECT_EQ(board.reg(UC_MIPS_REG_PC), halt);
}

TEST(BoardProgram, SucceedsOnlyIfTheKernelIsEntered) {
    const TemporaryFolder folder;
    Bytes elf = pack(read_file(TARGET_DIR "/sample_kernel.bin")).elf;
    write_file(folder / "good.elf", elf);
    elf[0x1000 + payload_offset()] = 225;
    write_file(folder / "bad.elf", elf);

    const ProcessResult good = run_process({BOARD_PROGRAM, "good.elf", "--run-kernel"}, folder);
    EXPECT_EQ(good.status, 0);
    EXPECT_THAT(good.output, testing::StartsWith(transcript::good_boot +
                                                 "Sample kernel: a0=00000002 a1=80001000 "
                                                 "a2=80002000 a3=04000000\n\r"));
    const ProcessResult bad = run_process({BOARD_PROGRAM, "bad.elf"}, folder);
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.output, transcript::bad_properties);
}

TEST(BoardProgram, ShowsTheConsoleWhenTheProcessorFaults) {
    const TemporaryFolder folder;
    Bytes kernel;
    append_big_endian(kernel, {0x3C09B802,  // lui  $t1, 0xB802: the UART
                               0x24080021,  // li   $t0, '!'
                               0xAD280000,  // sw   $t0, 0($t1)
                               0x8C080001,  // lw   $t0, 1($zero): the fault
                               0});
    write_file(folder / "loader.elf", pack(kernel).elf);
    const ProcessResult board = run_process({BOARD_PROGRAM, "loader.elf", "--run-kernel"}, folder);
    EXPECT_EQ(board.status, 1);
    EXPECT_EQ(board.output, transcript::good_boot + "!");
    EXPECT_THAT(board.errors, testing::StartsWith("kestrim-board: the emulator stopped: "));
}

}  // namespace
}  // namespace kestrim
