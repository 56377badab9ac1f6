// The bytes of the two files that the tool writes.
#include <gmock/gmock.h>

#include "tests/support/images.h"
#include "tests/support/liblzma.h"

namespace kestrim {
namespace {

using namespace std::string_literals;

void append(Bytes& bytes, const Bytes& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
}

Bytes expected_elf(const Bytes& raw) {
    const Word length = raw.size();
    const Word symbols = (0x1000 + length + 3) / 4 * 4;
    Bytes file;
    // clang-format off
    append_big_endian(file, {
        0x7F454C46, 0x01020100, 0, 0, 0x0002'0008, 1, 0x80060000, 52, symbols + 212, 0,
        0x0034'0020, 0x0001'0028, 0x0005'0004,
        1, 0x1000, 0x80060000, 0x80060000, length, length, 5, 0x1000});
    file.resize(0x1000);
    append(file, raw);
    file.resize(symbols);
    append_big_endian(file, {
        0,  0,                   0, 0,
        0,  0x80060000,          0, 0x03'00'0001,
        1,  0x80060000,          0, 0x10'00'0001,
        9,  length,              0, 0x10'00'FFF1,
        33, 0x80060000,          0, 0x10'00'0001,
        58, 0x80060000 + length, 0, 0x10'00'0001});
    append(file, bytes_of(
        "\0startup\0_binary_loader_bin_size\0_binary_loader_bin_start\0_binary_loader_bin_end\0"
        "\0.symtab\0.strtab\0.shstrtab\0.text\0"
        "\0\0"s));
    append_big_endian(file, {
        0,  0, 0, 0,          0,             0,      0, 0, 0, 0,
        27, 1, 6, 0x80060000, 0x1000,        length, 0, 0, 1, 0,
        1,  2, 0, 0,          symbols,       96,     3, 2, 4, 16,
        9,  3, 0, 0,          symbols + 96,  81,     0, 0, 1, 0,
        17, 3, 0, 0,          symbols + 177, 33,     0, 0, 1, 0});
    // clang-format on
    return file;
}

TEST(ImageFile, TheElfFileHasItsLayoutAtEveryLengthModulo4) {
    for (Word remainder = 0; remainder < 4; ++remainder) {
        SCOPED_TRACE(remainder);
        const Image image = pack_to_length(4, remainder);
        EXPECT_EQ(image.elf, expected_elf(image.raw));

        const TemporaryFolder folder;
        write_file(folder / "loader.elf", image.elf);
        const ProcessResult readelf =
            run_process({"mips-linux-gnu-readelf", "--all", "--lint", "loader.elf"}, folder);
        EXPECT_EQ(readelf.status, 0);
        EXPECT_EQ(readelf.errors, "");
    }
}

TEST(ImageFile, LiblzmaGivesTheKernelBackWithNoByteToSpare) {
    for (const Bytes& kernel : {Bytes(1), noise(70'000), compressible(300'000)}) {
        SCOPED_TRACE(kernel.size());
        const Bytes payload = pack(kernel).payload();
        EXPECT_THAT(first_bytes(payload, 5), testing::ElementsAre(0x6D, 0, 0, 0x80, 0));
        EXPECT_EQ(little_endian_word(payload, 5), kernel.size());
        EXPECT_EQ(little_endian_word(payload, 9), 0);

        const liblzma::Decoded decoded = liblzma::decode(payload, kernel.size());
        EXPECT_TRUE(decoded.accepted);
        EXPECT_EQ(decoded.output, kernel);
        EXPECT_EQ(decoded.input_used, payload.size());
        EXPECT_FALSE(
            liblzma::decode(first_bytes(payload, payload.size() - 1), kernel.size()).accepted);
    }
    EXPECT_EQ(pack(Bytes(1)).payload(), liblzma::encode(Bytes(1), 0x6D)) << "no end marker";
}

TEST(ImageFile, OnlyTheElevenMessagesStandBetweenTheCodeAndThePayload) {
    const Bytes raw = pack(Bytes(1)).raw;
    std::vector<std::string> strings;
    size_t offset = loader_symbol("code_end") - 0x81800000;
    while (offset < payload_offset()) {
        const std::string& text = strings.emplace_back(reinterpret_cast<const char*>(&raw[offset]));
        for (offset += text.size() + 1; offset % 4 != 0; ++offset) {
            EXPECT_EQ(raw[offset], 0) << "behind " << text;
        }
    }
    EXPECT_EQ(offset, payload_offset());
    EXPECT_THAT(
        strings,
        testing::UnorderedElementsAre(
            "", "fatal error in lp_Print!", "\n\nKestrim kernel loader for AR7XXX/AR9XXX\n",
            "Copyright (C) 2026 The Kestrim authors\n", "Incorrect LZMA stream properties!\n",
            "\nSystem halted!\n", "Decompressing kernel... ", "done!\n", "failed, ",
            "data error!\n", "Starting kernel at %08x...\n\n"));
}

TEST(LinkerScript, RefusesWhatTheMemoryMapHasNoPlaceFor) {
    const struct {
        std::string source;
        const char* complaint;
    } cases[] = {
        {"int counter = 1;", "no writable data"},
        {"int counter;", "no writable data"},
        {"[[gnu::constructor]] void early() {}", "no constructors"},
        {"[[gnu::section(\".fast\")]] void stray() {}", "no place for"},
        {"[[gnu::section(\".startup\")]] void stray() {}", "startup must be"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.source);
        const TemporaryFolder folder;
        write_file(folder / "extra.cpp", bytes_of("extern \"C\" { " + row.source + " }"));
        write_file(folder / "payload.lzma", Bytes(13));
        const ProcessResult compiler = run_process(
            {"mips-linux-gnu-g++", "-msoft-float", "-mno-abicalls", "-fno-pic", "-c", "extra.cpp"},
            folder);
        ASSERT_EQ(compiler.status, 0) << compiler.errors;
        const fs::path built = TARGET_DIR;
        const ProcessResult link =
            run_process({"mips-linux-gnu-ld", "-T", built / "loader.ld", "--gc-sections", "-u",
                         "stray", "extra.o", built / "loader.o", "-b", "binary", "payload.lzma"},
                        folder);
        EXPECT_NE(link.status, 0);
        EXPECT_THAT(link.errors, testing::HasSubstr(row.complaint));
    }
}

}  // namespace
}  // namespace kestrim
