// The watchdog's judgement, look by look: a run is stuck only when neither
// its messages nor its calls moved for five seconds and no call is running;
// a call that runs, however long, is not stuck, and a gap in the looks (a
// stopped process) starts the count again.
#include "Watchdog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace Korvane;
using namespace Korvane::Run;

namespace {

struct Look {
    double at_s;
    std::uint64_t produced;
    std::uint64_t begun;
    std::uint64_t ended;
};

struct StallCase {
    const char* label;
    std::vector<Look> looks;
    bool told = true;  // the engine tells its calls
    // The first look found stuck, or -1 for none.
    int first_stuck;
};

void PrintTo(const StallCase& c, std::ostream* os) { *os << c.label; }

// A look a second, from `from` seconds, `n` times, with `shown` of each.
std::vector<Look> each_second(double from, int n, Look shown)
{
    std::vector<Look> looks;
    for (int i = 0; i < n; ++i) {
        shown.at_s = from + i;
        looks.push_back(shown);
    }
    return looks;
}

std::vector<Look> joined(std::vector<Look> a, const std::vector<Look>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class StallJudgement : public ::testing::TestWithParam<StallCase> {};

}  // namespace

TEST_P(StallJudgement, IsStuckOnlyWhenNothingMovesAndNoCallRuns)
{
    const StallCase& c = GetParam();
    Stall stall;
    int first = -1;
    for (std::size_t i = 0; i < c.looks.size() && first < 0; ++i) {
        const Look& l = c.looks[i];
        const auto activity = c.told ? std::optional<RunActivity>(RunActivity{l.begun, l.ended}) : std::nullopt;
        if (stall.stuck(RunProgress{l.at_s, l.produced, 0}, activity, l.at_s)) {
            first = static_cast<int>(i);
        }
    }
    EXPECT_EQ(first, c.first_stuck);
}

INSTANTIATE_TEST_SUITE_P(
    Looks, StallJudgement,
    ::testing::Values(
        StallCase{"NothingMoves", each_second(0, 10, {0, 40, 9, 9}), true, 5},
        StallCase{"ACallRunsForAMinute", each_second(0, 60, {0, 40, 10, 9}), true, -1},
        StallCase{"MessagesMove",
                  {{0, 1, 9, 9}, {1, 2, 9, 9}, {2, 3, 9, 9}, {3, 4, 9, 9}, {4, 5, 9, 9}, {5, 6, 9, 9}, {6, 7, 9, 9}},
                  true,
                  -1},
        StallCase{"CallsEndWithoutMessages",
                  {{0, 1, 1, 1}, {1, 1, 2, 2}, {2, 1, 3, 3}, {3, 1, 4, 4}, {4, 1, 5, 5}, {5, 1, 6, 6}, {6, 1, 7, 7}},
                  true,
                  -1},
        StallCase{"StillAfterTheLongCallEnded",
                  joined(each_second(0, 20, {0, 40, 10, 9}), each_second(20, 8, {0, 40, 10, 10})), true, 25},
        // Stopped for a minute: the looks it missed come at once, then one a second.
        StallCase{"AStoppedProcessCountsAgain",
                  joined(joined(each_second(0, 3, {0, 40, 9, 9}), {{60, 40, 9, 9},
                                                                   {60.001, 40, 9, 9},
                                                                   {60.002, 40, 9, 9},
                                                                   {60.003, 40, 9, 9},
                                                                   {60.004, 40, 9, 9},
                                                                   {60.005, 40, 9, 9}}),
                         each_second(61, 6, {0, 40, 9, 9})),
                  true, 13},
        StallCase{"AnEngineThatDoesNotTellItsCalls", each_second(0, 10, {0, 40, 0, 0}), false, 5}),
    [](const auto& info) { return std::string(info.param.label); });

// No run in progress: nothing to judge, and the count starts with the next run.
TEST(StallJudgement, NoRunIsNeverStuck)
{
    Stall stall;
    for (int s = 0; s < 10; ++s) {
        EXPECT_FALSE(stall.stuck(std::nullopt, std::nullopt, s));
    }
    for (int s = 10; s < 15; ++s) {
        EXPECT_FALSE(stall.stuck(RunProgress{0, 1, 1}, RunActivity{2, 2}, s)) << s;
    }
    EXPECT_TRUE(stall.stuck(RunProgress{0, 1, 1}, RunActivity{2, 2}, 15));
}
