/*
 * Builds a two-level path: one directory per process, held by a function-local static, and below
 * it one per test, named from gtest's current test. Later calls in the same test return the same
 * directory. The static's destructor removes or keeps the whole tree.
 */
#include "TestDir.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

class ProcessDir {
  public:
    ProcessDir() : m_owner(::getpid())
    {
        // mkdtemp overwrites the six X's in place, so `name` must be writable and afterwards holds
        // the real path.
        std::string name = (fs::temp_directory_path() / "korvane-test-XXXXXX").string();
        if (!::mkdtemp(name.data())) {
            throw fs::filesystem_error("cannot make a test directory", name,
                                       std::error_code(errno, std::generic_category()));
        }
        // Open to all: a test runs the runner as another user on its files.
        ::chmod(name.c_str(), 0755);
        m_path = name;
    }

    ~ProcessDir()
    {
        // A child forked by a test exits without touching its parent's files.
        if (::getpid() != m_owner) {
            return;
        }
        if (::testing::UnitTest::GetInstance()->Failed()) {
            std::cerr << "test files kept in " << m_path.string() << "\n";
            return;
        }
        // The error_code overload reports failure without throwing, which would end the process
        // from a destructor.
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }

    const fs::path& path() const { return m_path; }

  private:
    pid_t m_owner;
    fs::path m_path;
};

}  // namespace

fs::path Korvane::test::test_dir()
{
    static const ProcessDir process;
    const auto* unit = ::testing::UnitTest::GetInstance();
    const auto* test = unit->current_test_info();
    const auto* suite = unit->current_test_suite();
    std::string name = test    ? std::string(test->test_suite_name()) + "." + test->name()
                       : suite ? suite->name()
                               : "outside-tests";
    // Parameterised names hold slashes: "Sizes/Queue.Fits/0" becomes "Sizes_Queue.Fits_0", a
    // single directory level.
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    const fs::path dir = process.path() / name;
    fs::create_directories(dir);
    return dir;
}
