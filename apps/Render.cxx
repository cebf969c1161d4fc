/*
 * Renders DOT files by running Graphviz's dot once per file, one after another, and waiting for
 * each to end. Files that are absent and a dot that can't be started are only reported on standard
 * error; a dot that started but did not succeed also sets the returned text, which is empty
 * otherwise.
 */
#include "Render.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

extern char** environ;

using namespace Korvane::Run;

std::string Korvane::Run::rendered_name(const std::string& dot_file, const std::string& format)
{
    // Only the last extension changes: a.b.dot becomes a.b.svg.
    return std::filesystem::path(dot_file).replace_extension(format).string();
}

namespace {

// A name that starts with "-" would be read by dot as an option.
std::string as_argument(const std::string& path) { return path.rfind('-', 0) == 0 ? "./" + path : path; }

}  // namespace

std::string Korvane::Run::render_dot_files(const std::vector<std::string>& files, const std::string& format)
{
    std::string failure;
    if (files.empty()) {
        std::cerr << "korvane-run: nothing to render: the run wrote no DOT file (give --dot FILE)\n";
    }
    for (const auto& file : files) {
        if (!std::filesystem::exists(file)) {
            std::cerr << "korvane-run: not rendering " << file << ": the run did not write it\n";
            continue;
        }
        std::vector<std::string> args{"dot", "-T" + format, "-o" + as_argument(rendered_name(file, format)),
                                      as_argument(file)};
        // These pointers refer into the strings of args, so args must stay unchanged until the
        // spawn call returns. The closing null marks the end of the list.
        std::vector<char*> argv;
        for (auto& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);

        // The runner blocks SIGINT and SIGTERM to take them on a thread;
        // dot gets them as usual.
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attr, &none);
        // Without this flag the mask set above would be ignored and dot would inherit the runner's
        // blocked signals.
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
        pid_t pid = 0;
        // The error comes back as the return value, so errno is not consulted. PATH is searched
        // for dot.
        const int err = posix_spawnp(&pid, "dot", nullptr, &attr, argv.data(), environ);
        posix_spawnattr_destroy(&attr);
        if (err == ENOENT) {
            // Said once: the next file would not fare better.
            std::cerr << "korvane-run: not rendering " << file
                      << ": Graphviz's dot is not installed (no dot on PATH; the package is graphviz)\n";
            return failure;
        }
        if (err != 0) {
            std::cerr << "korvane-run: not rendering " << file << ": cannot run dot: " << std::strerror(err) << "\n";
            continue;
        }
        int status = 0;
        // A signal handled in the runner can interrupt the wait; repeating it collects dot's
        // status and leaves no zombie.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            // dot said why on standard error, which it shares with the runner.
            const std::string how = WIFEXITED(status) ? "dot exited with status " + std::to_string(WEXITSTATUS(status))
                                                      : "dot was ended by signal " + std::to_string(WTERMSIG(status));
            // Keeps the first failure only, while the loop goes on to the remaining files.
            failure = failure.empty() ? "rendering " + file + ": " + how : failure;
        }
    }
    return failure;
}
