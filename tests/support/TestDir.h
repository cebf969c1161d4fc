// A directory of the running test's own for the files it writes, so that two
// test runs on one machine, or two tests of one run, never share a name.
#ifndef KORVANE_TEST_TESTDIR_H
#define KORVANE_TEST_TESTDIR_H

#include <filesystem>

namespace Korvane::test {

// The running test's directory (its suite's, outside a test), made on first
// use inside one made for this process under the system's temporary directory
// ($TMPDIR). The process's directory goes when the process ends if every test
// passed, and is kept, its path on standard error, if one failed.
std::filesystem::path test_dir();

}  // namespace Korvane::test

#endif
