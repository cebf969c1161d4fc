/*
 * Runs the shared Gather suite on fan-in nodes by way of a traits type, then drives one typed
 * ten-input node from sources to sink to check its sums and their order.
 */
#include "GatherTests.h"
#include "KorvaneIface/IFaninNode.h"

using namespace KorvaneTbb;
using namespace KorvaneTbb::test;

namespace {

struct FaninTraits {
    using base = Korvane::IFaninNodeBase;
    static constexpr std::size_t max_ports = 10;
    static constexpr const char* false_line = "TbbFlow: fanin node return false ignored\n";
    // The upper bound here repeats max_ports, so change the two together.
    static constexpr const char* range_check = "nin > 0 && nin <= 10";
};

// The typed base: as many int ports as configured, summed.
class Sum : public Korvane::IFaninNode<int, int> {
  public:
    explicit Sum(std::size_t ports) : m_ports(ports) {}
    // Sets how many input ports the node has: Sum(10) shows ten input types.
    std::size_t multiplicity() const override { return m_ports; }
    bool operator()(const input_vector& in, int& out) override
    {
        out = std::accumulate(in.begin(), in.end(), 0);
        return true;
    }

  private:
    std::size_t m_ports;
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(Fanin, Gather, FaninTraits);

TEST(Fanin, TypedBaseSumsTenPortsInOrder)
{
    const int n = 2000;
    DataFlowGraph dfg;
    auto sum = std::make_shared<Sum>(10);
    auto sink = std::make_shared<RecordingSink>();
    ASSERT_EQ(sum->input_types().size(), 10u);
    for (std::size_t p = 0; p < 10; ++p) {
        // A separate source per port, each counting from 0, so one call sums ten equal values.
        ASSERT_TRUE(dfg.connect(std::make_shared<CountingSource>(n), sum, 0, p));
    }
    ASSERT_TRUE(dfg.connect(sum, sink, 0, 0));
    dfg.run();
    std::vector<int> expect;
    for (int v = 0; v < n; ++v) {
        // Message v = 3 gives 30; comparing whole vectors also catches lost, repeated or reordered
        // sums.
        expect.push_back(10 * v);
    }
    EXPECT_EQ(sink->seen, expect);
}
