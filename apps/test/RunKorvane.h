// Running korvane-run as a user would, for the runner's tests: the exit
// status and everything it writes, and a scratch directory per test.
#ifndef KORVANEAPPS_TEST_RUNKORVANE_H
#define KORVANEAPPS_TEST_RUNKORVANE_H

#include "TestDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace RunnerTest {

struct Outcome {
    int status;
    std::string output;  // standard output and standard error, interleaved

    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);) {
            out.push_back(line);
        }
        return out;
    }

    // The lines that start with `prefix`, or hold it when `anywhere`.
    std::vector<std::string> lines_with(const std::string& text, bool anywhere = true) const
    {
        std::vector<std::string> out;
        for (const auto& line : lines()) {
            const auto at = line.find(text);
            if (at != std::string::npos && (anywhere || at == 0)) {
                out.push_back(line);
            }
        }
        return out;
    }

    std::vector<std::string> error_lines() const { return lines_with("korvane-run: error: ", false); }

    bool has(const std::string& text) const { return output.find(text) != std::string::npos; }

    size_t count(const std::string& text) const
    {
        size_t n = 0;
        for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) {
            ++n;
        }
        return n;
    }
};

// Runs a shell command line, standard error joined to standard output.
inline Outcome shell(const std::string& cmd)
{
    FILE* pipe = popen((cmd + " 2>&1").c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << cmd;
        return {-1, ""};
    }
    std::string output;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) {
        output.append(buf, n);
    }
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Run korvane-run with `args` (words split at blanks, as a shell does) in
// the configs directory, with `env` ("NAME=value ...") in its environment.
inline Outcome run(const std::string& args, const std::string& env = "")
{
    return shell(std::string("cd '") + KORVANE_CONFIGS + "' && " + env + " '" + KORVANE_RUN + "' " + args);
}

namespace fs = std::filesystem;

// The directory of one test's files.
class RunnerFiles : public ::testing::Test {
  protected:
    void SetUp() override { m_dir = Korvane::test::test_dir(); }

    std::string path(const std::string& name) const { return (m_dir / name).string(); }

    std::string read(const std::string& name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void write(const std::string& name, const std::string& text) const { std::ofstream(path(name)) << text; }

    fs::path m_dir;
};

const std::string ex = "-p KorvaneExamples ";
const std::string examples = KORVANE_EXAMPLES;

}  // namespace RunnerTest

#endif
