#pragma once

#include "image/files.h"

namespace kestrim {

struct ProcessResult {
    int status;  // the exit status, or 128 plus the signal that ended it
    std::string output;
    std::string errors;
};

// Runs a program from PATH in `folder`, with no shell in between, and waits for it. What it prints
// passes through two files in that folder. Throws a FileError if it cannot be started.
ProcessResult run_process(std::vector<std::string> arguments, const TemporaryFolder& folder);

}  // namespace kestrim
