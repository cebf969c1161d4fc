// The progress line: what it says of the input read, given what the sources
// that know their input's size report.
#include "Progress.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Korvane;
using namespace Korvane::Run;

namespace {

// Reports fixed numbers unchecked, so a case can give a total of 0 or a done beyond its total.
struct Sized : IInputExtent {
    Sized(std::uint64_t total, std::uint64_t done) : total(total), done(done) {}
    std::uint64_t input_total() const override { return total; }
    std::uint64_t input_done() const override { return done; }
    std::uint64_t total;
    std::uint64_t done;
};

struct Reading {
    const char* label;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> sources;  // total, done
    std::string tail;                                              // after the rate
};

// GoogleTest finds this by argument lookup and prints the label for a failing case instead of the
// raw bytes.
void PrintTo(const Reading& r, std::ostream* os) { *os << r.label; }

class ProgressOfTheInput : public ::testing::TestWithParam<Reading> {};

}  // namespace

TEST_P(ProgressOfTheInput, IsShownWhereTheSourcesKnowIt)
{
    std::vector<std::shared_ptr<const IInputExtent>> sources;
    for (const auto& [total, done] : GetParam().sources) {
        sources.push_back(std::make_shared<Sized>(total, done));
    }
    // Must stay alive through the check below: the static fraction() takes no argument and sees
    // the sources only while this object exists.
    const InputExtents extents(sources);
    // The expected 100/s fits the sinks' gain, 200 - 100 between second 1 and second 2; the
    // sources' gain would give 200/s.
    EXPECT_EQ(ProgressLine::text({2, 300, 200}, {1, 100, 100}, InputExtents::fraction()),
              "korvane-run: 2 s, 300 out of the sources, 200 into the sinks, 100/s" + GetParam().tail);
}

// Sums come before the division: 1000 of 4000 is 25%, where averaging 100% and 0% would give 50%.
// A total of 0 adds no tail, and 130 of 100 is capped at 100%.
INSTANTIATE_TEST_SUITE_P(
    Runner, ProgressOfTheInput,
    ::testing::Values(Reading{"NoSourceKnows", {}, ""}, Reading{"SizeNotKnownYet", {{0, 0}}, ""},
                      Reading{"OneSource", {{1000, 420}}, ", 42% of the input"},
                      Reading{"SeveralSummed", {{1000, 1000}, {3000, 0}, {0, 5}}, ", 25% of the input"},
                      Reading{"ReadBeyondItsSize", {{100, 130}}, ", 100% of the input"}),
    [](const auto& info) { return std::string(info.param.label); });

// Once the application has run, its sources are let go.
TEST(Runner, ProgressForgetsTheSourcesAfterTheRun)
{
    {
        const InputExtents extents({std::make_shared<Sized>(10, 5)});
        // 5 of 10 is exactly 0.5 in binary, so plain equality holds.
        EXPECT_EQ(InputExtents::fraction(), std::optional<double>(0.5));
    }
    EXPECT_EQ(InputExtents::fraction(), std::nullopt);
}
