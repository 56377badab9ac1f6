#include "image/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kestrim {
namespace {

std::string read_text(const fs::path& path) {
    const Bytes bytes = read_file(path);
    return {bytes.begin(), bytes.end()};
}

pid_t spawn(std::vector<std::string>& arguments, const fs::path& folder) {
    std::vector<char*> argv(arguments.size() + 1);
    for (size_t i = 0; i < arguments.size(); ++i) {
        argv[i] = arguments[i].data();
    }

    constexpr int create = O_WRONLY | O_CREAT | O_TRUNC;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "stdout", create, S_IRUSR | S_IWUSR);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "stderr", create, S_IRUSR | S_IWUSR);

    // The folder holds signals back from us, but Ctrl-C must still end the child.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

    pid_t child = 0;
    const int error = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        throw FileError(arguments[0], "cannot be started", error);
    }
    return child;
}

}  // namespace

ProcessResult run_process(std::vector<std::string> arguments, const TemporaryFolder& folder) {
    int status = 0;
    if (waitpid(spawn(arguments, folder.path()), &status, 0) < 0) {
        const int error = errno;
        throw FileError(arguments[0], "cannot be waited for", error);
    }
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
            read_text(folder / "stdout"), read_text(folder / "stderr")};
}

}  // namespace kestrim
