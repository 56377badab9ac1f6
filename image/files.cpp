#include "image/files.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace kestrim {
namespace {

using File = std::unique_ptr<FILE, decltype([](FILE* file) { std::fclose(file); })>;

// Gives errno, or 0. A full disk may show itself only when the bytes reach it, hence the fsync.
int try_write(const fs::path& path, std::span<const uint8_t> bytes) {
    const File file(std::fopen(path.c_str(), "wb"));
    const bool written =
        file && (bytes.empty() || std::fwrite(bytes.data(), bytes.size(), 1, file.get()) == 1) &&
        std::fflush(file.get()) == 0 && fsync(fileno(file.get())) == 0;
    return written ? 0 : errno;
}

fs::path system_temporary_folder() {
    const char* chosen = std::getenv("TMPDIR");
    return chosen != nullptr && *chosen != '\0' ? chosen : "/tmp";
}

// Name by name, because "new/.." leads nowhere until "new" is made, and a link may come behind it.
fs::path resolve(const fs::path& path) {
    fs::path resolved;
    for (const fs::path& name : path) {
        resolved /= name;
        std::error_code error;
        if (const fs::path real = fs::weakly_canonical(resolved, error); !error) {
            resolved = real;
        }
    }
    return resolved;
}

// Renames that are undone, last first, unless all of them succeed.
class Renames {
public:
    // `output` is the name that the user knows, for the message.
    void add(const fs::path& from, const fs::path& to, const fs::path& output) {
        if (std::rename(from.c_str(), to.c_str()) == 0) {
            done_.emplace_back(from, to);
            return;
        }
        const int error = errno;
        for (auto step = done_.rbegin(); step != done_.rend(); ++step) {
            std::rename(step->second.c_str(), step->first.c_str());
        }
        throw FileError(output, "cannot be replaced", error);
    }

private:
    std::vector<std::pair<fs::path, fs::path>> done_;
};

}  // namespace

FileError::FileError(const fs::path& file, const std::string& fault)
    : std::runtime_error(file.string() + ": " + fault) {}

FileError::FileError(const fs::path& file, const std::string& fault, int error_number)
    : FileError(file, fault + ": " + std::strerror(error_number)) {}

Bytes read_file(const fs::path& path, size_t at_most) {
    constexpr size_t chunk = 1 << 16;
    const File file(std::fopen(path.c_str(), "rb"));
    Bytes bytes;
    while (file && bytes.size() < at_most && !std::feof(file.get()) && !std::ferror(file.get())) {
        const size_t had = bytes.size();
        bytes.resize(std::min(had + chunk, at_most));
        bytes.resize(had + std::fread(&bytes[had], 1, bytes.size() - had, file.get()));
    }
    if (!file || std::ferror(file.get())) {
        const int error = errno;
        throw FileError(path, "cannot be read", error);
    }
    return bytes;
}

void write_file(const fs::path& path, std::span<const uint8_t> bytes) {
    if (const int error = try_write(path, bytes)) {
        throw FileError(path, "cannot be written", error);
    }
}

bool would_replace(const fs::path& output, const fs::path& file) {
    std::error_code ignored;
    return fs::equivalent(resolve(output), file, ignored);
}

void write_all_or_none(const fs::path& folder, const std::vector<NamedBytes>& files) {
    std::error_code status;
    fs::create_directories(folder, status);
    if (status) {
        throw FileError(folder, "cannot be made a folder", status.value());
    }

    // Within the folder, so that each file arrives whole, by a rename on one file system.
    const TemporaryFolder staging(folder);
    for (const auto& [name, bytes] : files) {
        if (const int error = try_write(staging / name, bytes)) {
            throw FileError(folder / name, "cannot be written", error);
        }
    }
    Renames renames;
    for (const NamedBytes& file : files) {
        const fs::path output = folder / file.name;
        const fs::file_status earlier = fs::symlink_status(output, status);
        if (fs::exists(earlier) && !fs::is_directory(earlier)) {
            renames.add(output, staging / (file.name + ".earlier"), output);
        }
        renames.add(staging / file.name, output, output);
    }
}

TemporaryFolder::TemporaryFolder() : TemporaryFolder(system_temporary_folder()) {}

TemporaryFolder::TemporaryFolder(const fs::path& parent) {
    sigset_t endings;
    sigemptyset(&endings);
    for (const int ending : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
        sigaddset(&endings, ending);
    }
    sigprocmask(SIG_BLOCK, &endings, &earlier_mask_);

    std::string name = parent / ".kestrim-XXXXXX";
    if (mkdtemp(name.data()) == nullptr) {
        const int error = errno;
        sigprocmask(SIG_SETMASK, &earlier_mask_, nullptr);
        throw FileError(parent, "cannot be written to", error);
    }
    path_ = name;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
    sigprocmask(SIG_SETMASK, &earlier_mask_, nullptr);
}

}  // namespace kestrim
