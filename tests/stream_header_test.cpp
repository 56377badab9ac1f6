#include <gmock/gmock.h>

#include "boot/payload.h"
#include "tests/host/recording_platform.h"
#include "tests/support/stream_writer.h"

namespace kestrim {
namespace {

using testing::FieldsAre;

TEST(StreamHeader, IsTakenIntoTheStateArea) {
    const struct {
        const char* name;
        uint8_t properties;
        uint64_t size;
        payload_status status;
        Word lc, lp, pb, kernel_size;
    } cases[] = {
        {"the least of everything", 0, 1, payload_ok, 0, 0, 0, 1},
        {"the format's default", 0x5D, 0x010203, payload_ok, 3, 0, 2, 0x010203},
        {"our own", 0x6D, 15'577'469, payload_ok, 1, 2, 2, 15'577'469},
        {"the most of everything", 224, 24'772'608, payload_ok, 8, 4, 4, 24'772'608},
        {"a high half in the size", 0x6D, (5ULL << 32) + 100, payload_ok, 1, 2, 2, 100},
        {"property byte 225", 225, 100, payload_bad_properties, 0, 0, 0, 100},
        {"property byte 255", 255, 100, payload_bad_properties, 0, 0, 0, 100},
        {"an empty kernel", 0x6D, 0, payload_bad_properties, 0, 0, 0, 0},
        {"empty without the high half", 0x6D, 1ULL << 32, payload_bad_properties, 0, 0, 0, 0},
        {"one byte into the loader", 0x6D, 24'772'609, payload_bad_properties, 0, 0, 0, 24'772'609},
        {"an undeclared size", 0x6D, ~0ULL, payload_bad_properties, 0, 0, 0, 0xFFFFFFFF},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const RecordingPlatform platform(with_header(Bytes(7), row.size, row.properties));
        EXPECT_EQ(read_stream_header(), row.status);
        EXPECT_THAT(platform.state,
                    FieldsAre(7, 0x8180160C + 13, row.lc, row.lp, row.pb, 0, row.kernel_size, 0));
    }
}

TEST(StreamHeader, IsNotReadWhenCutShort) {
    for (Word length = 0; length < 13; ++length) {
        SCOPED_TRACE(length);
        const RecordingPlatform platform(first_bytes(with_header({}, 100), length));
        EXPECT_EQ(read_stream_header(), payload_bad_properties);
        EXPECT_THAT(platform.state, FieldsAre(length, 0x8180160C, 0, 0, 0, 0, 0, 0));
    }
}

}  // namespace
}  // namespace kestrim
