/*
 * Checks which words console_write sends to the UART for a run of bytes, and how it polls the line
 * status around each one.
 */
#include "console/console_write.h"

#include <gmock/gmock.h>

#include "tests/host/recording_platform.h"

namespace kestrim {
namespace {

TEST(ConsoleWrite, SendsARunAsWords) {
    const struct {
        const char* name;
        const char* run;
        int32_t length;
        std::vector<Word> words;
    } cases[] = {
        {"no bytes", "A", 0, {}},
        {"length -1", "A", -1, {}},
        {"the most negative length", "A", INT32_MIN, {}},
        {"a lone NUL", "\0", 1, {}},
        {"two NULs", "\0\0", 2, {0, 0}},
        {"only the run", "AB", 1, {0x41}},
        {"CR follows each LF", "A\n\nB", 4, {0x41, 0x0A, 0x0D, 0x0A, 0x0D, 0x42}},
        {"a CR of the run's own", "\r\n", 2, {0x0D, 0x0A, 0x0D}},
        {"the sign is widened", "\x7F\xE9", 2, {0x7F, 0xFFFFFFE9}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const RecordingPlatform platform;
        console_write(row.run, row.length);
        EXPECT_EQ(platform.thr_words, row.words);
        // With no scripted statuses the UART reports ready at once, so each word costs exactly one
        // read, one write and one read.
        EXPECT_EQ(platform.uart_accesses.size(), 3 * row.words.size());
    }
}

TEST(ConsoleWrite, WaitsForTheHoldingRegisterBeforeAndAfterACharacter) {
    RecordingPlatform platform;
    // Bit 0x20 means ready. The third status, 0x21, is the first to have it and permits the write;
    // 0xFFFFFFDF and 0x00 lack it again, and 0x60 ends the second wait, leaving the last status
    // unread.
    platform.line_statuses = {0x40, 0x01, 0x21, 0xFFFFFFDF, 0x00, 0x60, 0x00};
    console_write("A", 1);
    EXPECT_EQ(platform.uart_accesses, "rrrwrrr");
}

}  // namespace
}  // namespace kestrim
