// The image tool as its user meets it.
#include <gmock/gmock.h>

#include <algorithm>
#include <map>

#include "image/elf_file.h"
#include "tests/support/images.h"

namespace kestrim {
namespace {

using testing::HasSubstr;

class ImageTool : public testing::Test {
protected:
    // An earlier run's outputs are in place, and the tool has a temporary folder to itself.
    void SetUp() override {
        for (const char* name : {"out", "tmp", "bin"}) {
            fs::create_directory(folder / name);
        }
        write_file(folder / "kernel", compressible(1'234));
        write_file(folder / "out/loader.bin", bytes_of("earlier image"));
        write_file(folder / "out/loader.elf", bytes_of("earlier file"));
    }

    ProcessResult run(const std::string& kernel, const std::string& output = "out",
                      const std::string& setting = "LC_ALL=C") {
        // A signal that the test's own caller ignores would hide how the tool deals with it.
        std::vector<std::string> command = {"env", "--default-signal"};
        command.insert(command.end(), launcher.begin(), launcher.end());
        command.insert(command.end(),
                       {"env", "TMPDIR=tmp", setting, IMAGE_TOOL, kernel, "-o", output});
        return run_process(command, folder);
    }

    [[nodiscard]] std::map<fs::path, Bytes> contents() const {
        std::map<fs::path, Bytes> files;
        for (const char* name : {"out", "tmp"}) {
            for (const auto& entry : fs::recursive_directory_iterator(folder / name)) {
                files[entry] = entry.is_regular_file() ? read_file(entry) : Bytes();
            }
        }
        return files;
    }

    template <typename... Arguments>
    void expect_refused(const std::string& message, const Arguments&... arguments) {
        SCOPED_TRACE(message);
        const auto before = contents();
        const ProcessResult tool = run(arguments...);
        EXPECT_EQ(tool.status, 1);
        EXPECT_EQ(tool.output, "");
        EXPECT_THAT(tool.errors, testing::MatchesRegex("kestrim-image: " + message + "\n"));
        EXPECT_EQ(std::ranges::count(tool.errors, '\n'), 1);
        EXPECT_EQ(contents(), before);
    }

    void fake_linker(const std::string& script) {
        write_file(folder / "bin/mips-linux-gnu-ld", bytes_of("#!/bin/sh\n" + script));
        fs::permissions(folder / "bin/mips-linux-gnu-ld", fs::perms::owner_all);
    }

    // It writes no bytes itself, so a limit on the size of files does not stop it.
    void fake_linker_for_image_of(size_t length) {
        write_file(folder / "prepared.elf", wrap_as_elf(Bytes(length)));
        fake_linker("/bin/ln ../../prepared.elf linked.elf");
    }

    std::vector<std::string> launcher;  // a command that starts the tool
    const TemporaryFolder folder;
    const std::string only_fake_linker = "PATH=" + (folder / "bin").string();
};

TEST_F(ImageTool, ReplacesEarlierOutputsAndSaysWhatItMade) {
    const ProcessResult tool = run("kernel");
    EXPECT_EQ(tool.status, 0);
    EXPECT_EQ(tool.errors, "");
    const Image image = pack(compressible(1'234));
    EXPECT_EQ(contents(), (std::map<fs::path, Bytes>{{folder / "out/loader.bin", image.raw},
                                                     {folder / "out/loader.elf", image.elf}}));
    EXPECT_THAT(tool.output, testing::StartsWith("Raw image:  out/loader.bin\n"
                                                 "ELF file:   out/loader.elf\n"
                                                 "Kernel:     1,234 bytes\n"));
    std::string plain = tool.output;
    std::erase(plain, ',');
    EXPECT_THAT(plain, HasSubstr("Image:      " + std::to_string(image.raw.size()) + " bytes\n"));
    const Word ram = image.stack_top() + 31'960 - 0x80000000;
    EXPECT_THAT(plain, HasSubstr("RAM needed: " + std::to_string(ram) + " bytes\n"));
}

TEST_F(ImageTool, GivesTheSameBytesWhateverThePathsHold) {
    const std::string odd = "a b'\"$(false);*\n\xC3\xA9,@";
    fs::create_directory(folder / odd);
    fs::copy(folder / "kernel", folder / odd / odd);
    ASSERT_EQ(run(odd + "/" + odd, odd + "/new/" + odd + "/", "TMPDIR=" + odd).status, 0);
    EXPECT_EQ(read_file(folder / odd / "new" / odd / "loader.elf"), pack(compressible(1'234)).elf);
}

TEST_F(ImageTool, RefusesWhatIsNoKernel) {
    write_file(folder / "empty", {});
    write_file(folder / "large", Bytes(24'772'609));
    write_file(folder / "elf", {{0x7F, 'E', 'L', 'F'}});
    expect_refused("no.such: cannot be read: No such file or directory", "no\nsuch");
    expect_refused("bin: cannot be read: Is a directory", "bin");
    expect_refused("empty: is empty; a kernel has 1 to 24,772,608 bytes", "empty");
    expect_refused("large: is too large; a kernel has 1 to 24,772,608 bytes", "large");
    expect_refused("/dev/zero: is too large; .*", "/dev/zero");
    expect_refused("elf: is an ELF file, .*objcopy -O binary.*", "elf");
}

TEST_F(ImageTool, RefusesAKernelThatIsOneOfItsOutputs) {
    fs::create_symlink("out/loader.bin", folder / "soft");
    fs::create_hard_link(folder / "out/loader.elf", folder / "hard");
    fs::create_directory_symlink("../out", folder / "bin/alias");
    const struct {
        std::string kernel, output, name;
    } cases[] = {
        {"out/loader.bin", "out", "loader.bin"},
        {"out/loader.elf", "out", "loader.elf"},
        {"soft", "out", "loader.bin"},
        {"hard", "out", "loader.elf"},
        {"out/loader.bin", "bin/alias", "loader.bin"},
        {"out/loader.bin", "out/new/..", "loader.bin"},
        {"out/loader.bin", "new/../bin/alias/../out", "loader.bin"},
    };
    for (const auto& [kernel, output, name] : cases) {
        expect_refused(kernel + ": is the same file as the output " +
                           (fs::path(output) / name).string() + "; choose another folder",
                       kernel, output);
    }
}

TEST_F(ImageTool, TakesAKernelFromAPipe) {
    launcher = {"sh", "-c", "cat kernel | \"$@\"", "sh"};
    EXPECT_EQ(run("/dev/stdin").status, 0);
    EXPECT_EQ(read_file(folder / "out/loader.bin"), pack(compressible(1'234)).raw);
}

TEST_F(ImageTool, RefusesAnImageThatWouldOverlapItsOwnCopy) {
    write_file(folder / "noise", noise(24'500'000));
    expect_refused("noise: makes an image of 24,8.* overlap .* limit is 24,772,608 bytes", "noise");

    fake_linker_for_image_of(24'772'609);
    expect_refused("kernel: makes an image of 24,772,609 bytes, .*", "kernel", "out",
                   only_fake_linker);
    fake_linker_for_image_of(24'772'608);
    EXPECT_EQ(run("kernel", "out", only_fake_linker).status, 0);
    EXPECT_EQ(fs::file_size(folder / "out/loader.bin"), 24'772'608);
}

TEST_F(ImageTool, ReportsAMissingOrFailingLinker) {
    expect_refused("mips-linux-gnu-ld: cannot be started: No such file or directory", "kernel",
                   "out", only_fake_linker);
    fake_linker("echo 'out of order' >&2; echo 'and more' >&2; exit 3");
    expect_refused("mips-linux-gnu-ld: failed with status 3: out of order", "kernel", "out",
                   only_fake_linker);
    launcher = {"env", "--ignore-signal=CHLD"};
    expect_refused("mips-linux-gnu-ld: failed with status 3: .*", "kernel", "out",
                   only_fake_linker);
}

TEST_F(ImageTool, LeavesNothingBehindWhenEndedDuringTheLink) {
    launcher = {"prlimit", "--core=0"};
    for (const int ending : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
        SCOPED_TRACE(ending);
        fake_linker("kill -" + std::to_string(ending) + " $PPID; exit 1");
        const auto before = contents();
        EXPECT_EQ(run("kernel", "out", only_fake_linker).status, 128 + ending);
        EXPECT_EQ(contents(), before);
    }
}

TEST_F(ImageTool, ReportsAFolderThatCannotBeWritten) {
    expect_refused("kernel/out: cannot be made a folder: Not a directory", "kernel", "kernel/out");
    expect_refused("/proc: cannot be written to: .*", "kernel", "/proc");
    expect_refused("absent: cannot be written to: .*", "kernel", "out", "TMPDIR=absent");

    // Here the first file is already in place when the second fails.
    fs::remove(folder / "out/loader.elf");
    fs::create_directories(folder / "out/loader.elf/kept");
    expect_refused("out/loader.elf: cannot be replaced: Is a directory", "kernel");
    fs::remove(folder / "out/loader.bin");
    fs::create_symlink("elsewhere", folder / "out/loader.bin");
    expect_refused("out/loader.elf: .*", "kernel");
}

// A limit on the size of files stands in for a disk that fills up within the second file.
TEST_F(ImageTool, AFullFolderKeepsItsEarlierOutputs) {
    fake_linker_for_image_of(200'000);
    launcher = {"prlimit", "--fsize=200000"};
    expect_refused("out/loader.elf: cannot be written: File too large", "kernel", "out",
                   only_fake_linker);
}

}  // namespace
}  // namespace kestrim
