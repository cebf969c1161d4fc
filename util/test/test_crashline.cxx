// The crash line: what the handler writes for the call a thread is in, and
// that the process still ends by the signal. Each case dies in a child of
// its own (a death test), after installing the handler there.
#include "KorvaneUtil/CrashLine.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <string>

using namespace Korvane;

namespace {

// In the child only: no core file from a crash that is meant.
void install()
{
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    report_crashes("probe");
}

// A real fault: read through a null pointer the compiler cannot see.
__attribute__((no_sanitize("address", "undefined"))) int read_null()
{
    int* volatile p = nullptr;
    return *p;
}

struct Case {
    const char* name;
    void (*crash)();
    int signal;
    const char* line;  // a regular expression
};

class CrashLine : public ::testing::TestWithParam<Case> {};

TEST_P(CrashLine, NamesTheCallAndEndsByTheSignal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Case& c = GetParam();
    EXPECT_EXIT(
        {
            install();
            c.crash();
        },
        ::testing::KilledBySignal(c.signal), std::string("^probe: ") + c.line + "\n$");
}

INSTANTIATE_TEST_SUITE_P(
    Crashes, CrashLine,
    ::testing::Values(Case{"SegvInACall",
                           [] {
                               const CurrentCall call("PFunc:culprit", 2);
                               std::exit(read_null());
                           },
                           SIGSEGV, "PFunc:culprit crashed on message 2: SIGSEGV \\(segmentation fault\\)"},
                      Case{"AbortInACall",
                           [] {
                               const CurrentCall call("Sink:out", 18446744073709551614ull);
                               std::abort();
                           },
                           SIGABRT, "Sink:out crashed on message 18446744073709551614: SIGABRT \\(aborted\\)"},
                      // A node's call that runs another node's call on its thread: the
                      // inner one ended, so the crash is the outer one's.
                      Case{"AfterANestedCallTheOuterOne",
                           [] {
                               const CurrentCall outer("Outer:a", 5);
                               {
                                   const CurrentCall inner("Inner:b", 9);
                               }
                               std::raise(SIGBUS);
                           },
                           SIGBUS, "Outer:a crashed on message 5: SIGBUS \\(bus error\\)"},
                      Case{"TheCallAfterTheLastMessage",
                           [] {
                               const CurrentCall call("Hist:h", after_last_message);
                               std::raise(SIGFPE);
                           },
                           SIGFPE, "Hist:h crashed after its last message: SIGFPE \\(arithmetic error\\)"},
                      Case{"OutsideAnyCall",
                           [] {
                               {
                                   const CurrentCall ended("Done:d", 1);
                               }
                               std::raise(SIGILL);
                           },
                           SIGILL, "crashed outside any node's call: SIGILL \\(illegal instruction\\)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
