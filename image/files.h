// Files and folders. Every failure is thrown as a FileError.
#pragma once

#include <csignal>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>

#include "image/bytes.h"

namespace kestrim {

namespace fs = std::filesystem;

struct FileError : std::runtime_error {
    FileError(const fs::path& file, const std::string& fault);
    FileError(const fs::path& file, const std::string& fault, int error_number);
};

// Stops after `at_most` bytes, so an endless input does no harm.
Bytes read_file(const fs::path& path, size_t at_most = SIZE_MAX);

void write_file(const fs::path& path, std::span<const uint8_t> bytes);

// Whether `output` is `file` by any path or link, or will be once its folders are made.
bool would_replace(const fs::path& output, const fs::path& file);

struct NamedBytes {
    std::string name;
    std::span<const uint8_t> bytes;
};

// Makes `folder` if need be and puts all the files into it, or leaves its files as they were.
void write_all_or_none(const fs::path& folder, const std::vector<NamedBytes>& files);

// A new private folder, removed with all it holds at the end of the scope. A signal that would end
// the program waits until then.
class TemporaryFolder {
public:
    TemporaryFolder();  // in $TMPDIR or /tmp
    explicit TemporaryFolder(const fs::path& parent);
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

    [[nodiscard]] const fs::path& path() const { return path_; }
    fs::path operator/(const fs::path& name) const { return path_ / name; }

private:
    fs::path path_;
    sigset_t earlier_mask_{};
};

}  // namespace kestrim
