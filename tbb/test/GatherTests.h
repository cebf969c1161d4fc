// What the join and fan-in wrappers promise alike, as typed tests that
// test_join and test_fanin instantiate with their interface, their largest
// port count, their standard-error line and their port-count check. Both
// gather one message from every input port, paired by arrival order on each
// port, and number one output per call.
#ifndef KORVANETBB_TEST_GATHERTESTS_H
#define KORVANETBB_TEST_GATHERTESTS_H

#include "Support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace KorvaneTbb::test {

template <class Traits>
class Gather : public ::testing::Test {
  protected:
    using Recorder = GatherRecorder<typename Traits::base>;

    // Each port fed by its own source of n values; the node's output is the
    // value of port 0.
    void pairs_ports_in_order(std::size_t ports, int n)
    {
        DataFlowGraph dfg;
        auto node = std::make_shared<Recorder>(ports);
        auto sink = std::make_shared<RecordingSink>();
        for (std::size_t p = 0; p < ports; ++p) {
            ASSERT_TRUE(dfg.connect(std::make_shared<CountingSource>(n), node, 0, p));
        }
        ASSERT_TRUE(dfg.connect(node, sink, 0, 0));
        dfg.run();

        ASSERT_EQ(node->calls.size(), size_t(n));
        for (int k = 0; k < n; ++k) {
            ASSERT_EQ(node->calls[k], std::vector<int>(ports, k)) << "call " << k;
        }
        std::vector<int> expect(n);
        std::iota(expect.begin(), expect.end(), 0);
        EXPECT_EQ(sink->seen, expect);
        EXPECT_EQ(node->overlap.most(), 1);
    }
};

TYPED_TEST_SUITE_P(Gather);

TYPED_TEST_P(Gather, PairsOneMessagePerPortAtTheSmallestCount) { this->pairs_ports_in_order(1, 20000); }

TYPED_TEST_P(Gather, PairsOneMessagePerPortAtTheLargestCount)
{
    this->pairs_ports_in_order(TypeParam::max_ports, 5000);
}

// Two streams into port 0 carry the same numbers; the join does not look at
// them and takes port 0's messages as they came.
TYPED_TEST_P(Gather, EqualNumbersOnOnePortPairByArrival)
{
    const int n = 5000;
    DataFlowGraph dfg;
    auto node = std::make_shared<typename TestFixture::Recorder>(2);
    ASSERT_TRUE(dfg.connect(std::make_shared<CountingSource>(n), node, 0, 0));
    ASSERT_TRUE(dfg.connect(std::make_shared<CountingSource>(n), node, 0, 0));
    ASSERT_TRUE(dfg.connect(std::make_shared<CountingSource>(2 * n), node, 0, 1));
    dfg.run();

    ASSERT_EQ(node->calls.size(), size_t(2 * n));
    std::vector<int> port0, port1;
    for (const auto& call : node->calls) {
        port0.push_back(call[0]);
        port1.push_back(call[1]);
    }
    std::vector<int> expect1(2 * n);
    std::iota(expect1.begin(), expect1.end(), 0);
    EXPECT_EQ(port1, expect1);
    std::sort(port0.begin(), port0.end());
    for (int v = 0; v < n; ++v) {
        ASSERT_EQ(port0[2 * v], v);
        ASSERT_EQ(port0[2 * v + 1], v);
    }
}

TYPED_TEST_P(Gather, SurplusOnOnePortStaysUnused)
{
    DataFlowGraph dfg;
    auto node = std::make_shared<typename TestFixture::Recorder>(2);
    auto sink = std::make_shared<RecordingSink>();
    ASSERT_TRUE(dfg.connect(std::make_shared<CountingSource>(3), node, 0, 0));
    ASSERT_TRUE(dfg.connect(std::make_shared<CountingSource>(2), node, 0, 1));
    ASSERT_TRUE(dfg.connect(node, sink, 0, 0));
    dfg.run();
    EXPECT_EQ(node->calls, (std::vector<std::vector<int>>{{0, 0}, {1, 1}}));
    EXPECT_EQ(sink->seen, (std::vector<int>{0, 1}));
}

TYPED_TEST_P(Gather, FalseIsReportedAndStillEmitsANumberedOutput)
{
    DataFlowGraph dfg;
    auto node = std::make_shared<typename TestFixture::Recorder>(1, [](const std::vector<int>& in, int& out) {
        out = in[0] + 10;
        return in[0] != 1;
    });
    auto sink = std::make_shared<RecordingSink>();
    ASSERT_TRUE(dfg.connect(std::make_shared<CountingSource>(3), node, 0, 0));
    ASSERT_TRUE(dfg.connect(node, sink, 0, 0));
    without_summary(dfg);
    testing::internal::CaptureStderr();
    dfg.run();
    EXPECT_EQ(engine_lines(testing::internal::GetCapturedStderr()), TypeParam::false_line);
    EXPECT_EQ(sink->seen, (std::vector<int>{10, 11, 12}));
}

// Out of range the check is reported and the wrapper has no ports, so the
// engine refuses the edge instead of building a broken node.
TYPED_TEST_P(Gather, PortCountOutOfRangeIsReportedAndRefused)
{
    for (std::size_t ports : {std::size_t(0), TypeParam::max_ports + 1}) {
        LogCapture capture;
        DataFlowGraph dfg;
        const std::size_t before = Korvane::Assertion::failures();
        auto node = std::make_shared<typename TestFixture::Recorder>(ports);
        EXPECT_FALSE(dfg.connect(node, std::make_shared<RecordingSink>(), 0, 0));
        EXPECT_EQ(Korvane::Assertion::failures(), before + 1);
        const auto asserted = texts_from(capture, "assert");
        ASSERT_EQ(asserted.size(), 1u) << ports << " ports";
        EXPECT_NE(asserted[0].find(std::string("\"") + TypeParam::range_check + "\""), std::string::npos)
            << asserted[0];
        const auto refused = texts_from(capture, "tbb/DataFlowGraph");
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_EQ(refused[0].rfind("bad sender port index: 0 out of 0 for ", 0), 0u) << refused[0];
    }
}

REGISTER_TYPED_TEST_SUITE_P(Gather, PairsOneMessagePerPortAtTheSmallestCount, PairsOneMessagePerPortAtTheLargestCount,
                            EqualNumbersOnOnePortPairByArrival, SurplusOnOnePortStaysUnused,
                            FalseIsReportedAndStillEmitsANumberedOutput, PortCountOutOfRangeIsReportedAndRefused);

}  // namespace KorvaneTbb::test

#endif
