/*
 * Feeds LZMA payloads to read_stream_header and decode_payload and compares the status and the
 * kernel bytes they leave in simulated memory. StreamWriter composes streams symbol by symbol for
 * edge cases that an ordinary encoder would not produce, and liblzma supplies realistic ones. Most
 * checks go through decode, which sets up a fresh platform for each payload. Further tests inspect
 * the decoder's workspace and state directly, and cut streams short at each length behind the
 * header.
 */
#include <gmock/gmock.h>

#include <algorithm>

#include "boot/payload.h"
#include "tests/host/recording_platform.h"
#include "tests/support/liblzma.h"
#include "tests/support/stream_writer.h"

namespace kestrim {
namespace {

struct Outcome {
    payload_status status;
    Bytes kernel;  // '.' where nothing was written
};

// Fills the kernel's memory with dots before decoding, so that bytes left alone show up in the
// comparison. The header must be read first, and it must be sound: a refusal there throws, so that
// it cannot pass for a decoding error. Braces evaluate left to right, which makes the copy of the
// kernel follow the decoding.
Outcome decode(const Bytes& payload) {
    const RecordingPlatform platform(payload);
    const std::span kernel = platform.kernel.bytes;
    std::ranges::fill(kernel, '.');
    if (read_stream_header() != payload_ok) {
        throw std::logic_error("the test's stream header was refused");
    }
    return {decode_payload(), Bytes(kernel.begin(), kernel.end())};
}

void expect_decoded(const Bytes& payload, const Bytes& kernel) {
    const Outcome outcome = decode(payload);
    EXPECT_EQ(outcome.status, payload_ok);
    EXPECT_EQ(outcome.kernel, kernel);
}

StreamWriter after(std::string_view literals) {
    return StreamWriter().literals(literals);
}

TEST(Decoding, FollowsTheRulesSymbolBySymbol) {
    // Distances count from 1, the previous byte, and repeat(n, length) reuses the distance n
    // places back in the history. In "earlier distances", match(4, 2) adds "ab" and match(3, 2)
    // adds "da"; repeat(1, 3) then goes back to distance 4 and adds "abd". An untouched history
    // holds distance 1, hence "a preset distance" gives "aaa".
    const struct {
        const char* name;
        StreamWriter stream;
        std::string_view kernel;  // its length is the declared size
        payload_status status = payload_ok;
    } cases[] = {
        {"one literal", after("a"), "a"},
        {"a short repeat", after("a").short_repeat(), "aa"},
        {"a match over itself", after("a").match(1, 5), "aaaaaa"},
        {"a match from the first byte", after("abc").match(3, 4).literals("x"), "abcabcax"},
        {"a preset distance", after("a").repeat(3, 2), "aaa"},
        {"earlier distances", after("abcd").match(4, 2).match(3, 2).repeat(1, 3), "abcdabdaabd"},
        {"a match cut by the size", after("a").match(1, 10), "aaa"},
        {"the longest match cut to one byte", after("a").match(1, 273), "aa"},
        {"symbols beyond the size", after("abc").match(9, 2), "abc"},
        {"an early end marker", after("ab").end_marker(), "ab..."},
        {"an end marker of length 273", after("ab").end_marker(273).literals("cd"), "ab..."},
        {"symbols behind an end marker", after("a").end_marker().literals("bcd"), "a..."},

        {"a short repeat first", after("").short_repeat(), "..", payload_data_error},
        {"a repeat first", after("").repeat(0, 2), "..", payload_data_error},
        {"the oldest repeat first", after("").repeat(3, 2), "..", payload_data_error},
        {"a match first", after("").match(1, 2), "..", payload_data_error},
        {"an end marker first", after("").end_marker(), "..", payload_data_error},
        {"a long end marker first", after("").end_marker(9), "..", payload_data_error},
        {"a match one byte too far", after("a").match(2, 2), "a..", payload_data_error},
        {"the farthest match", after("a").match(0xFFFFFFFF, 2), "a..", payload_data_error},
    };
    for (const auto& row : cases) {
        // Without junk behind them these streams are decoded from the tail, with it in place.
        for (const size_t junk : {0, 64}) {
            SCOPED_TRACE(testing::Message() << row.name << ", then " << junk << " bytes of junk");
            // The declared size is the expected length, dots included. An end marker may therefore
            // stop short of it and still count as success.
            Bytes payload = row.stream.payload(row.kernel.size());
            payload.resize(payload.size() + junk, 0xEE);
            const Outcome outcome = decode(payload);
            EXPECT_EQ(outcome.status, row.status);
            EXPECT_EQ(outcome.kernel, bytes_of(row.kernel));
        }
    }
}

TEST(Decoding, GivesBackWhatLiblzmaEncoded) {
    const Bytes kernel = compressible(100'000);
    // A property byte is (pb * 5 + lp) * 9 + lc, so 0x6D means lc 1, lp 2, pb 2. liblzma takes
    // only lc + lp up to 4, and these six bytes stay within that.
    for (const uint8_t properties : {0, 4, 36, 0x5D, 0x6D, 200}) {
        for (const bool end_marker : {false, true}) {
            // The plus promotes the byte to int, which prints as a number and not as a character.
            SCOPED_TRACE(testing::Message() << +properties << ", end marker " << end_marker);
            expect_decoded(liblzma::encode(kernel, properties, end_marker), kernel);
        }
    }
}

TEST(Decoding, LetsPassWhatDoesNotChangeTheKernel) {
    const Bytes kernel = compressible(20'000);
    // Offsets follow the 13-byte header: properties at 0, dictionary size at 1, the 64-bit kernel
    // size at 5, with its high half at 9. Offset 13 is the first of the range coder's five start
    // bytes. The decoder must ignore each of these patches.
    const struct {
        const char* name;
        size_t offset;
        Bytes patch;
    } cases[] = {
        {"dictionary size 0", 1, {0, 0, 0, 0}},
        {"a dictionary smaller than the distances", 1, {0, 0x10, 0, 0}},
        {"the largest dictionary", 1, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"a high half in the size", 9, {5, 0, 0, 0x80}},
        {"first start byte 0x5A", 13, {0x5A}},
        {"first start byte 0xFF", 13, {0xFF}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Bytes payload = liblzma::encode(kernel, usual_properties);
        std::ranges::copy(row.patch, &payload[row.offset]);
        expect_decoded(payload, kernel);
    }
}

TEST(Decoding, NeedsNoEndMarkerBehindTheLastByte) {
    const Bytes kernel = compressible(500);
    const size_t without_marker = liblzma::encode(kernel, usual_properties).size();
    const Bytes payload = liblzma::encode(kernel, usual_properties, true);
    ASSERT_GT(payload.size(), without_marker);
    // Cuts off the marker's tail, so decoding succeeds only if it stops at the declared size
    // without asking for a marker.
    expect_decoded(first_bytes(payload, without_marker), kernel);
}

TEST(Decoding, UsesAWorkspaceOfTheSizeThatThePropertiesAskFor) {
    // The cell count is 1846 + (768 << (lc + lp)). For 0x6D the shift is 3, giving 1846 + 6144 =
    // 7990; for 224 it is 12, which is beyond liblzma, so StreamWriter makes the streams.
    for (const auto& [properties, cells] : {std::pair{0, 2'614}, {0x6D, 7'990}, {224, 3'147'574}}) {
        SCOPED_TRACE(properties);
        const Bytes payload = StreamWriter(properties).literals("\xFF\x80z").match(3, 3).payload(6);
        const RecordingPlatform platform(payload);
        ASSERT_EQ(read_stream_header(), payload_ok);
        EXPECT_EQ(decode_payload(), payload_ok);
        EXPECT_TRUE(std::ranges::equal(platform.kernel.bytes, bytes_of("\xFF\x80z\xFF\x80z")));

        // The last cell was set to even odds, and the payload words still stand behind the header.
        EXPECT_EQ(memory_at<Word>(0x81803660)[cells - 1], 1024);
        EXPECT_EQ(platform.state.lzma_probs, 0x81803660);
        EXPECT_EQ(platform.state.payload_cursor, 0x8180160C + 13);
        EXPECT_EQ(platform.state.payload_left, payload.size() - 13);
    }
}

// The last symbols take no input at all, so they are decoded with the input already at its end.
TEST(Decoding, GoesOnWhileSymbolsNeedNoInput) {
    StreamWriter stream = after("a");
    for (int i = 0; i < 2000; ++i) {
        stream.short_repeat();
    }
    expect_decoded(stream.payload(2001), Bytes(2001, 'a'));
}

// Teaches the model to expect the opposite of nearly every bit of a longest end marker, which then
// takes far more input than an ordinary symbol can.
StreamWriter ending_in_a_costly_symbol() {
    StreamWriter stream = after("a").match(1, 273);
    // Length 273 is coded as two choice bits and eight ones. Each length here leaves that path one
    // bit earlier: 272 differs in the last bit, 145 in the first of the eight, 17 and 9 in the
    // choice bits. The order matters, because a run also teaches the marker's own values for the
    // bits before its turn, and the later runs undo that.
    for (const Word length : {272, 271, 269, 265, 257, 241, 209, 145, 17, 9}) {
        for (int i = 0; i < 150; ++i) {
            stream.match(1, length);
        }
    }
    // The marker's four lowest distance bits are ones, coded lowest first. Low bits 7, 3, 1 and 0
    // put a zero at the fourth, third, second and first of them, again from the deepest to the
    // first.
    for (const Word low_bits : {7, 3, 1, 0}) {
        for (int i = 0; i < 150; ++i) {
            stream.match(129 + low_bits, 9);
        }
    }
    const size_t before = stream.data().size();
    EXPECT_GE(stream.end_marker(273).data().size() - before, 15);
    return stream;
}

// The last cut leaves out only the byte of the final normalisation, where the stream has one.
TEST(Decoding, RefusesAStreamCutAtAnyLength) {
    const StreamWriter costly = ending_in_a_costly_symbol();
    // The costly stream declares one byte more than it produces, or decoding would stop at the
    // size and never reach the marker.
    std::vector<Bytes> payloads = {liblzma::encode(compressible(600), usual_properties),
                                   costly.payload(costly.output().size() + 1)};
    for (std::string text = "a"; text.size() <= 16; text += static_cast<char>(text.back() + 7)) {
        payloads.push_back(after(text).payload(text.size()));
        payloads.push_back(after(text).end_marker().payload(1000));
    }
    for (size_t i = 0; i < payloads.size(); ++i) {
        EXPECT_EQ(decode(payloads[i]).status, payload_ok) << "stream " << i;
        // Starts at 13 because decode throws when the header itself is refused.
        for (size_t length = 13; length < payloads[i].size(); ++length) {
            EXPECT_EQ(decode(first_bytes(payloads[i], length)).status, payload_data_error)
                << "stream " << i << " cut to " << length << " of " << payloads[i].size();
        }
    }
}

}  // namespace
}  // namespace kestrim
