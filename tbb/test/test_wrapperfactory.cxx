#include "Categories.h"
#include "KorvaneTbb/WrapperFactory.h"

#include <gtest/gtest.h>

using namespace KorvaneTbb;
using Korvane::INode;

namespace {

// A node of any category that implements none of the category interfaces.
class Impostor : public INode {
  public:
    explicit Impostor(NodeCategory category) : m_category(category) {}
    NodeCategory category() override
    {
        ++asked;
        return m_category;
    }
    // One int port is declared each way, so a wrapper without ports cannot be put down to a node
    // that declares none.
    std::vector<std::string> input_types() override { return {typeid(int).name()}; }
    std::vector<std::string> output_types() override { return {typeid(int).name()}; }
    int asked{0};

  private:
    NodeCategory m_category;
};

class WrapperFactoryTest : public ::testing::Test {
  protected:
    // Must stay above the factory: members are built in declaration order, and the factory's
    // initializer uses the graph.
    tbb::flow::graph graph;
    WrapperFactory factory{graph};
};

}  // namespace

TEST_F(WrapperFactoryTest, WrapsEachNodeOnce)
{
    auto node = std::make_shared<Impostor>(INode::sourceNode);
    auto source = std::make_shared<test::CountingSource>(3);
    Node first = factory(source);
    ASSERT_TRUE(first);
    EXPECT_EQ(factory(source), first);
    EXPECT_NE(factory(std::make_shared<test::CountingSource>(3)), first);
    EXPECT_EQ(factory.seen().size(), 2u);
    EXPECT_EQ(first->info().inode(), source);

    // Comes after the size check above, since wrapping this node would add to the two already
    // seen.
    factory(node);
    factory(node);
    EXPECT_EQ(node->asked, 1);
}

// Enough nodes that the factory's index grows many times over: each one is
// found at the place it was made in, however its address hashes, and a node
// never wrapped is not found among them.
TEST_F(WrapperFactoryTest, FindsEveryNodeAtThePlaceItWasMadeIn)
{
    std::vector<INode::pointer> nodes;
    for (int i = 0; i < 5000; ++i) {
        nodes.push_back(std::make_shared<test::CountingSource>(1));
        ASSERT_EQ(factory.wrap(nodes.back()), nodes.size() - 1);
    }
    ASSERT_EQ(factory.seen().size(), nodes.size());
    for (std::size_t at = 0; at < nodes.size(); ++at) {
        EXPECT_EQ(factory.find(nodes[at].get()), at);
        EXPECT_EQ(factory.made()[at].first, nodes[at]);
        EXPECT_EQ(factory.made()[at].second->info().inode(), nodes[at]);
        EXPECT_EQ(factory.seen().at(nodes[at]), factory.made()[at].second);
        EXPECT_EQ(factory.wrap(nodes[at]), at);
    }
    const auto stranger = std::make_shared<test::CountingSource>(1);
    EXPECT_EQ(factory.find(stranger.get()), WrapperFactory::none);
    EXPECT_EQ(factory.find(nullptr), WrapperFactory::none);
    EXPECT_EQ(factory.seen().size(), nodes.size());
    // Every one is a source: the run starts them all, in the memo's order.
    EXPECT_EQ(factory.sources(), factory.seen());
}

class UnwrappedCategory : public WrapperFactoryTest, public ::testing::WithParamInterface<int> {};

TEST_P(UnwrappedCategory, YieldsEmptyHandleAndRemembersNothing)
{
    auto node = std::make_shared<Impostor>(static_cast<INode::NodeCategory>(GetParam()));
    EXPECT_FALSE(factory(node));
    EXPECT_EQ(factory.wrap(node), WrapperFactory::none);
    EXPECT_TRUE(factory.seen().empty());
    EXPECT_EQ(factory.find(node.get()), WrapperFactory::none);
    EXPECT_EQ(node->asked, 2);
}

// Every category without a row of the tests' list (unknown, splitNode and
// multioutNode), and a value outside the host's. With ImpostorCategory below,
// over every row, this holds the list to the categories the factory wraps.
std::vector<int> unwrapped_values()
{
    const auto unlisted = test::unlisted_categories();
    std::vector<int> values(unlisted.begin(), unlisted.end());
    values.push_back(42);
    return values;
}

INSTANTIATE_TEST_SUITE_P(NoMaker, UnwrappedCategory, ::testing::ValuesIn(unwrapped_values()),
                         ::testing::PrintToStringParamName());

// A node that claims a category without implementing its interface is never
// called: the failed cast is reported and the wrapper has no ports.
class ImpostorCategory : public WrapperFactoryTest, public ::testing::WithParamInterface<test::CategoryRow> {};

TEST_P(ImpostorCategory, IsReportedAndGetsNoPorts)
{
    const size_t before = Korvane::Assertion::failures();
    Node wrapper = factory(std::make_shared<Impostor>(GetParam().category));
    ASSERT_TRUE(wrapper);
    EXPECT_GT(Korvane::Assertion::failures(), before);
    EXPECT_TRUE(wrapper->sender_ports().empty());
    EXPECT_TRUE(wrapper->receiver_ports().empty());
    wrapper->initialize();
    graph.wait_for_all();
}

INSTANTIATE_TEST_SUITE_P(WrappedCategories, ImpostorCategory, ::testing::ValuesIn(test::categories()),
                         [](const ::testing::TestParamInfo<test::CategoryRow>& info) {
                             return std::string(info.param.name);
                         });
