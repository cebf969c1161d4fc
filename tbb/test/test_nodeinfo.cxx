/*
 * Checks how NodeInfo counts, times and prints calls, and that as_msg_vector keeps tuple order.
 * Apart from one real busy wait between start() and stop(), durations are simulated: record()
 * hands stop() a start tick in the past, so nothing has to sleep.
 */
#include "Support.h"
#include "KorvaneTbb/NodeWrapper.h"
#include "KorvaneUtil/TupleHelpers.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace KorvaneTbb;
using namespace std::chrono;

namespace {

// A node without an instance name.
class Anonymous : public Korvane::ISinkNode<int> {
  public:
    bool operator()(const int&) override { return true; }
};

std::string text_of(const NodeInfo& info)
{
    std::stringstream ss;
    ss << info;
    return ss.str();
}

// Record a call that took `d`: it began `d` ago and ends now.
void record(NodeInfo& info, duration<double> d)
{
    // The time between this clock reading and the end of the call is added to `d`, so tests can
    // expect slightly more than `d`, not equality.
    info.stop(NodeInfo::clock_t::now() - NodeInfo::clock_t::to_ticks(duration_cast<nanoseconds>(d)));
}

}  // namespace

TEST(NodeInfo, FreshInfoPrintsZeros)
{
    NodeInfo info;
    auto node = std::make_shared<test::CountingSource>();
    node->set_name("src");
    info.set(node);
    EXPECT_EQ(text_of(info), "KorvaneTbb::test::CountingSource \"src\" calls=0 time=0 mean=0 max=0 [ms]");
}

TEST(NodeInfo, TruncatesToWholeMillisecondsAndTakesMeanOfTruncatedTotal)
{
    NodeInfo info;
    info.set(std::make_shared<Anonymous>());
    // These add up to 12.9 ms, printed as 12; the mean is 12 / 5 = 2.4, not 2.58, and the longest,
    // 4.7, prints as 4.
    for (double d : {0.0047, 0.002, 0.002, 0.002, 0.0022}) {
        record(info, duration<double>(d));
    }
    EXPECT_EQ(info.calls(), 5u);
    EXPECT_EQ(text_of(info), "(anonymous namespace)::Anonymous \"(unknown)\" calls=5 time=12 mean=2.4 max=4 [ms]");
}

TEST(NodeInfo, MaximumKeepsTheLongestCall)
{
    NodeInfo info;
    record(info, duration<double>(0.003));
    record(info, duration<double>(0.001));
    EXPECT_GE(info.max_runtime().count(), 0.003);
    // The 0.1 ms of slack covers recording overhead, yet would expose the 1 ms call being added to
    // the maximum.
    EXPECT_LT(info.max_runtime().count(), 0.0031);
    record(info, duration<double>(0.005));
    EXPECT_GE(info.max_runtime().count(), 0.005);
    EXPECT_GE(info.runtime().count(), 0.009);
}

TEST(NodeInfo, StartStopTimesOneCall)
{
    NodeInfo info;
    info.start();
    test::busy_wait_us(2000);
    info.stop();
    // As a run does at its end: the ticks are read at a rate measured over them.
    NodeInfo::clock_t::mark();
    EXPECT_EQ(info.calls(), 1u);
    EXPECT_GE(info.runtime().count(), 0.002);
    EXPECT_EQ(info.runtime(), info.max_runtime());
}

TEST(TupleUtilities, AsMsgVectorKeepsIndexOrder)
{
    auto one = as_msg_vector(std::make_tuple(msg_t{7, kvt_t(1)}));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].first, 7u);

    Korvane::type_repeater<10, msg_t>::type ten;
    // The comma fold runs left to right, so element i becomes {i, i * 10}: the third is {2, 20}.
    std::apply([n = 0](auto&... msg) mutable { ((msg = msg_t{size_t(n), kvt_t(n * 10)}, ++n), ...); }, ten);
    auto vec = as_msg_vector(ten);
    ASSERT_EQ(vec.size(), 10u);
    for (size_t i = 0; i < vec.size(); ++i) {
        EXPECT_EQ(vec[i].first, i);
        EXPECT_EQ(boost::any_cast<int>(vec[i].second), int(i) * 10);
    }
}
