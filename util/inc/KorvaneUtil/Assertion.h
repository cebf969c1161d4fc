// Invariants inside the engine are checked with BOOST_ASSERT. Our handler
// logs the failure at critical level on the "assert" logger and returns, so
// the code after the check takes its guarded path instead of crashing.
#ifndef KORVANEUTIL_ASSERTION_H
#define KORVANEUTIL_ASSERTION_H

#include <boost/assert.hpp>

#include <cstddef>

namespace Korvane::Assertion {

// How many assertions have failed in this process so far.
size_t failures();

}  // namespace Korvane::Assertion

#endif
