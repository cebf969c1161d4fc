/*
 * Counts failed Boost assertions from every thread and logs each as critical. Both handlers
 * return, so the code runs on past the failed check, and failures() tells afterwards how many
 * there were.
 */
#include "KorvaneUtil/Assertion.h"
#include "KorvaneUtil/Logging.h"

#include <atomic>

namespace {
// Bodies may assert on worker threads.
std::atomic<size_t> g_failures{0};
}  // namespace

size_t Korvane::Assertion::failures() { return g_failures.load(); }

namespace boost {

void assertion_failed(char const* expr, char const* function, char const* file, long line)
{
    // Counted first, so that a logger that throws cannot lose the failure.
    ++g_failures;
    Korvane::Log::logger("assert")->critical("assertion failed: \"{}\" in {} at {}:{}", expr, function, file, line);
}

void assertion_failed_msg(char const* expr, char const* msg, char const* function, char const* file, long line)
{
    ++g_failures;
    Korvane::Log::logger("assert")->critical("assertion failed: \"{}\" ({}) in {} at {}:{}", expr, msg, function, file,
                                             line);
}

}  // namespace boost
