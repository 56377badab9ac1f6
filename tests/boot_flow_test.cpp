/*
 * Runs the loader from boot_main to its end on a simulated platform and compares the console text,
 * the ordered cache, entry and halt operations, and the console length at each operation. Each
 * case builds its payload first, because RecordingPlatform sizes its memory from it, then boots
 * and inspects the recording. Sound payloads must end in the kernel, refused ones in a halt.
 */
#include <gmock/gmock.h>

#include "boot/boot_main.h"
#include "tests/host/recording_platform.h"
#include "tests/support/stream_writer.h"
#include "tests/support/transcripts.h"

namespace kestrim {
namespace {

void boot(RecordingPlatform& platform) {
    platform.run([] { boot_main(0xA0, 0xA1, 0xA2, 0xFFFFFFA3); });
}

TEST(BootFlow, CleansEveryLineOfTheKernelAndThenEntersIt) {
    // Yields 40 bytes, one literal and a match of 39, before the end marker. Sizes 1 to 33
    // therefore cut the output short, while 65 runs past the marker and still needs its third
    // line, at offset 64, cleaned.
    const StreamWriter stream = StreamWriter().literals("k").match(1, 39).end_marker();
    const struct {
        const char* name;
        Word size;
        std::vector<std::string> lines;
    } cases[] = {
        {"one byte", 1, {"80060000"}},
        {"one whole line", 32, {"80060000"}},
        {"one byte more", 33, {"80060000", "80060020"}},
        {"the declared size, beyond an end marker", 65, {"80060000", "80060020", "80060040"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> operations;
        for (const std::string& line : row.lines) {
            operations.insert(operations.end(), {"dcache " + line, "icache " + line});
        }
        // Cache work starts once the decoded transcript is out and prints nothing, so its
        // operations share one console length. Entry sees the full transcript.
        std::vector<size_t> console_lengths(operations.size(), transcript::decoded.size());
        operations.emplace_back("enter 80060000 000000a0 000000a1 000000a2 ffffffa3");
        console_lengths.push_back(transcript::good_boot.size());

        RecordingPlatform platform(stream.payload(row.size));
        boot(platform);
        EXPECT_EQ(platform.console(), transcript::good_boot);
        EXPECT_EQ(platform.operations, operations);
        EXPECT_EQ(platform.console_length_at_operation, console_lengths);
        EXPECT_EQ(platform.state.kernel_load_address, 0x80060000);
    }
}

TEST(BootFlow, AFailureEndsInItsMessageAndTheHaltAlone) {
    const Bytes data = StreamWriter().literals("k").data();
    const struct {
        const char* name;
        Bytes payload;
        std::string console;
    } cases[] = {
        {"property byte 225", with_header(data, 1, 225), transcript::bad_properties},
        {"an undeclared size", with_header(data, ~0ULL), transcript::bad_properties},
        {"no payload", {}, transcript::bad_properties},
        {"a header alone", with_header({}, 1), transcript::data_error},
        {"an end marker alone", StreamWriter().end_marker().payload(1), transcript::data_error},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        RecordingPlatform platform(row.payload);
        boot(platform);
        EXPECT_EQ(platform.console(), row.console);
        // ElementsAre is exact, so a cache operation or a kernel entry before the halt fails the
        // case.
        EXPECT_THAT(platform.operations, testing::ElementsAre("halt"));
    }
}

}  // namespace
}  // namespace kestrim
