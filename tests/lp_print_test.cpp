#include "console/lp_print.h"

#include <gmock/gmock.h>

#include "tests/host/recording_platform.h"

namespace kestrim {
namespace {

using namespace std::string_literals;

// Each case's string is the payload of its platform, so it has an address on the board.
constexpr Address text = 0x8180160C;

struct Case {
    std::string format;
    std::vector<Word> words;  // exactly those that it may take: one more trips the sanitizer
    std::string sent;
    std::string string = "hi";
};

void expect_printed(const std::vector<Case>& cases, const std::vector<std::string>& ending = {}) {
    for (const Case& row : cases) {
        SCOPED_TRACE(row.format);
        RecordingPlatform platform(bytes_of(row.string + '\0'));
        platform.run([&] { lp_Print(row.format.c_str(), row.words.data()); });
        EXPECT_EQ(platform.console(), row.sent);
        EXPECT_EQ(platform.operations, ending);
    }
}

TEST(LpPrint, ConvertsNumbers) {
    expect_printed({
        {"%b %o %O", {5, 8, 9}, "101 10 11"},
        {"%d %D %d %D", {0x80000000, 0xFFFFFFFF, 0x7FFFFFFF, 0}, "-2147483648 -1 2147483647 0"},
        {"%u %U", {0xFFFFFFFF, 0x80000000}, "4294967295 2147483648"},
        {"%x %X %08x", {0xFFFFFABC, 0xABC, 255}, "fffffabc ABC 000000ff"},
        {"%5d|%-5d|%05d|%-05d|", {42, 42, -42U, 42}, "   42|42   |-0042|42   |"},
    });
}

TEST(LpPrint, PadsCharactersAndStringsWithSpaces) {
    expect_printed({
        {"%c%0c%1c", {0x61626364, 'e', 0xE9}, "de\xE9"},
        {"%3c|%-3c|%03c", {'a', 'b', 'c'}, "  a|b  |  c"},
        {"%c%1c|%3c|%-3c", {0, 0, 0, 0}, "|  \0|\0  "s},
        {"%3c", {'\n'}, "  \n\r"},
        {"%s|%1s|%5s|%-5s|%05s", {text, text, text, text, text}, "hi|hi|   hi|hi   |   hi"},
        {"%s|%3s", {text, text}, "|   ", ""},
        {"%s", {text}, "100%d", "100%d"},
    });
}

TEST(LpPrint, KnowsEachPieceOfAConversionOnlyInItsPlace) {
    expect_printed({
        {"", {}, ""},
        {"%% %5% %q%d", {7}, "% % q7"},
        {"%i%f%p%n%B%S%C%\xE9\xFF", {}, "ifpnBSC\xE9\xFF"},
        {"%ld %lc %ls %l-03x|", {1, 'c', text, 10}, "1 c hi a  |"},
        {"%lld %-ld %8lx", {}, "ld ld lx"},
        {"%0-5d %--5d %5.2.3d", {}, "-5d -5d .3d"},
        {"%00d %005d", {42, 42}, "42 00042"},
        {"%.5d|%5.2x|%.1s|%.d", {42, 255, text, 1}, "42|   ff|hi|1"},
        {"abc%", {}, "abc"},
        {"abc%l-05.3", {}, "abc"},
        {"%4294967301d", {42}, "   42"},
        {"%2147483648d|%4294967295s|%2147483648c|%-4294967290c|", {1, text, 'c', 'd'}, "1|hi|c|d|"},
    });
}

TEST(LpPrint, SendsRunsAndFieldsOf256Characters) {
    const std::string longest(256, 'x');
    const std::string pads(255, ' ');
    expect_printed({
        {longest + "%%" + longest, {}, longest + "%" + longest},
        {"%256d", {7}, pads + "7"},
        {"%-256c", {'c'}, "c" + pads},
        {"%256s", {text}, pads + "s", "s"},
        {"%s", {text}, longest, longest},
    });
}

TEST(LpPrint, HaltsInPlaceOfALongerRunOrField) {
    const std::string too_long(257, 'x');
    const std::string fatal = "fatal error in lp_Print!";
    expect_printed(
        {
            {"%d" + too_long, {7}, "7" + fatal},
            {"a%257db", {7}, "a" + fatal},
            {"%-2147483647x", {7}, fatal},
            {"%257c", {'c'}, fatal},
            {"%257s", {text}, fatal},
            {"%s", {text}, fatal, too_long},
        },
        {"halt"});
}

}  // namespace
}  // namespace kestrim
